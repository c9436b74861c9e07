# Completes the page's site after the program's link: the page, the zip library from npm, the
# manifest with its icons and the favicon, a package name derived from the preloaded data in place
# of emscripten's random one (so that two builds of one commit are the same bytes), and the
# service worker with the SHA-256 of every file it keeps.
# cmake -DSITE=DIR -DSOURCE=web/ -DICONS=DIR -DFFLATE=FILE -P stage_site.cmake
configure_file(${SOURCE}/index.html ${SITE}/index.html COPYONLY)
configure_file(${SOURCE}/lernox.webmanifest ${SITE}/lernox.webmanifest COPYONLY)
configure_file(${FFLATE} ${SITE}/fflate.js COPYONLY)
foreach(size 32 256 512)
  configure_file(${ICONS}/lernox-${size}.png ${SITE}/lernox-${size}.png COPYONLY)
endforeach()

file(SHA256 ${SITE}/lernox.data data_hash)
file(READ ${SITE}/lernox.js program)
string(SUBSTRING ${data_hash} 0 32 package_name)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${package_name}\""
       program "${program}")
file(WRITE ${SITE}/lernox.js.new "${program}")
file(RENAME ${SITE}/lernox.js.new ${SITE}/lernox.js)

# What the first visit loads is kept at once; what the page loads only when asked (the zip library,
# the worksheet's program, the icons an installation takes) is kept the first time it is fetched.
set(first_visit index.html lernox.js lernox.wasm lernox.data lernox.webmanifest lernox-32.png)
set(later fflate.js worksheet.js worksheet.wasm lernox-256.png lernox-512.png)
set(files "{")
set(all "")
foreach(name ${first_visit} ${later})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND files "\n  \"${name}\": \"${hash}\",")
  string(APPEND all "${hash}")
endforeach()
string(REGEX REPLACE ",$" "\n}" LX_SITE_FILES "${files}")
list(JOIN first_visit "\", \"" LX_FIRST_VISIT)
string(SHA256 LX_SITE_HASH "${all}")
string(SUBSTRING ${LX_SITE_HASH} 0 16 LX_SITE_HASH)
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
