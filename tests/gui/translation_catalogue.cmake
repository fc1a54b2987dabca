# Runs lupdate over the window's sources into a copy of the catalogue; any change it makes is a
# text the catalogue misses or keeps for nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${CATALOGUE} ${WORK}/catalogue.ts)
execute_process(COMMAND ${LUPDATE} ${SOURCES} -ts ${WORK}/catalogue.ts ${OPTIONS}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${status}): ${errors}")
endif()
file(READ ${CATALOGUE} committed)
file(READ ${WORK}/catalogue.ts current)
if(NOT committed STREQUAL current)
    execute_process(COMMAND diff -u ${CATALOGUE} ${WORK}/catalogue.ts)
    message(FATAL_ERROR "${CATALOGUE} is not up to date with the window's texts: "
        "cmake --build build --target update_translations")
endif()
