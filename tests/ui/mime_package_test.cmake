# Reads the MIME package as the desktop's database does, in a folder of its
# own: .bas and .rkn files become BASIC text, a kind of plain text, named
# in Japanese as well.
#   cmake -DUPDATE_MIME_DATABASE=... -DPACKAGE=... -DWORK_DIR=... -P mime_package_test.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/packages")
configure_file("${PACKAGE}" "${WORK_DIR}/packages/tobrin.xml" COPYONLY)
execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "update-mime-database failed (${status}): ${out}${err}")
endif()
file(READ "${WORK_DIR}/globs2" globs)
file(READ "${WORK_DIR}/subclasses" subclasses)
foreach(glob "text/x-basic:*.bas" "text/x-basic:*.rkn")
  string(FIND "${globs}" "${glob}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "globs2 lacks ${glob}:\n${globs}")
  endif()
endforeach()
string(FIND "${subclasses}" "text/x-basic text/plain" at)
if(at EQUAL -1)
  message(FATAL_ERROR "text/x-basic is not plain text:\n${subclasses}")
endif()
# Its name in Japanese too, merged from po/ja.po.
file(READ "${WORK_DIR}/text/x-basic.xml" type)
string(FIND "${type}" "<comment xml:lang=\"ja\">BASIC プログラムテキスト</comment>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "text/x-basic has no Japanese comment:\n${type}")
endif()
