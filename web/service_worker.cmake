# Writes the site's service worker: sw.js from its template, with the list of the
# site's files to keep, each file's SHA-256 (the worker takes only files that
# match) and a build name drawn from them, so that every build that changes any
# file gets a cache of its own.
#   cmake -DSITE_DIR=<folder> -DTEMPLATE=<sw.js template> "-DFILES=a;b;..." -P service_worker.cmake
# writes <folder>/sw.js.
foreach(required SITE_DIR TEMPLATE FILES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "service_worker.cmake needs -D${required}=...")
  endif()
endforeach()

set(digests "")
set(names "")
set(entries "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND names "\"${file}\"")
  list(APPEND entries "\"${file}\": \"${digest}\"")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 KISEKI_BUILD)
list(JOIN names ", " joined)
set(KISEKI_SITE_FILES "[${joined}]")
list(JOIN entries ", " joined)
set(KISEKI_SITE_DIGESTS "{ ${joined} }")
configure_file("${TEMPLATE}" "${SITE_DIR}/sw.js" @ONLY)
