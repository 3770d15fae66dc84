# Refreshes the .ts files from the sources: new texts appear as unfinished, texts no longer in
# the sources are dropped. Run by the update-translations target, and by the test that checks
# that the committed files are up to date (on a copy of them).
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<repository> -DTS_DIR=<folder of the .ts files> -P update.cmake
include(${CMAKE_CURRENT_LIST_DIR}/areas.cmake)
foreach(area ${VELKA_TRANSLATION_AREAS})
  set(folders)
  foreach(folder ${VELKA_TRANSLATION_SOURCES_${area}})
    list(APPEND folders ${SOURCE_DIR}/${folder})
  endforeach()
  velka_translation_languages(${area} source_language target_language)
  # No file locations: a line moved elsewhere must not change the translations.
  execute_process(
    COMMAND ${LUPDATE} -silent -locations none -no-obsolete -extensions cpp,h -I ${SOURCE_DIR}/src
            -source-language ${source_language} -target-language ${target_language}
            ${folders} -ts ${TS_DIR}/${area}.ts
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed for ${area}.ts")
  endif()
endforeach()
