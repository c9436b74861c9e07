# Stages the installation the page preloads: the font, the switch file, the manual, the sample
# libraries, the settings whose entry 10 names the page's editor, and LERNOX.EXE and EDITOR.COM,
# which stand for the program and the page's editor. The manual's UTF-8 source, which the
# installation keeps as HANDBUCH.TXT for the user's own editors, stays out: the page has no other
# editor than its own for libraries, and would load the manual twice.
file(REMOVE_RECURSE ${STAGE_DIR})
file(MAKE_DIRECTORY ${STAGE_DIR}/BIB)
foreach(asset lernox.fnt LERNOX.MEN)
  file(COPY_FILE ${SOURCE_DIR}/assets/${asset} ${STAGE_DIR}/${asset})
endforeach()
file(COPY_FILE ${MANUAL} ${STAGE_DIR}/lernox.hil)
file(WRITE ${STAGE_DIR}/LERNOX.EXE "The program runs in the page.\r\n")
file(WRITE ${STAGE_DIR}/EDITOR.COM "The editor of the page.\r\n")
set(lines "1" "" "EIN" "GESICHT" "GESICHT" "EIN" "DAUER" "DAUER" "AUS" "C:\\PROGRAMM\\EDITOR.COM"
          "" "" "" "" "" "" "" "" "" "")
set(content "")
foreach(line IN LISTS lines)
  string(APPEND content "${line}\r\n")
endforeach()
file(GLOB samples ${SOURCE_DIR}/samples/*.BIB)
foreach(sample ${samples})
  get_filename_component(name ${sample} NAME)
  file(COPY_FILE ${sample} ${STAGE_DIR}/BIB/${name})
endforeach()
file(WRITE ${STAGE_DIR}/LERNOX.SET "${content}")
