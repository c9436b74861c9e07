# Takes the screenshot a software centre shows: the program headless in a scratch copy of the
# staged installation, learning the English sample with an answer half typed.
cmake_minimum_required(VERSION 3.25)
set(run ${WORK}/screenshot-run)
file(REMOVE_RECURSE ${run})
file(MAKE_DIRECTORY ${run}/install ${run}/library)
foreach(name LERNOX.EXE lernox.fnt lernox.hil LERNOX.SET LERNOX.MEN)
  file(COPY_FILE ${STAGE_DIR}/${name} ${run}/install/${name})
endforeach()
file(COPY_FILE ${SAMPLE} ${run}/library/ENGLISCH.BIB)
# The menu's load button, drive D:, the library in the first row, OK; then learning, an answer.
file(WRITE ${run}/script
  "click 250 147\nclick 330 205\nclick 150 163\nclick 250 263\nwait 2\n"
  "click 250 167\nwait 0.05\ntype hou\nshot ${OUTPUT}\nquit\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LERNOX=${run}/install LX_HEADLESS=${run}/script
          LX_DRIVES=D=${run}/library ${run}/install/LERNOX.EXE
  WORKING_DIRECTORY ${run}
  RESULT_VARIABLE status)
file(REMOVE_RECURSE ${run})
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "the headless run for the screenshot failed (status ${status})")
endif()
