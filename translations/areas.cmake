# The translation files, one per area of the sources so that people adding texts to different
# areas never edit the same file: NAME_LANGUAGE.ts, the language its translations are in, and
# the folders whose tr() texts it holds. The core writes English (translated to Chinese), the
# windows write Chinese (translated to English).
set(VELKA_TRANSLATION_AREAS core_zh_CN batch_zh_CN main_en batchdialogs_en)
set(VELKA_TRANSLATION_SOURCES_core_zh_CN src/library)
set(VELKA_TRANSLATION_SOURCES_batch_zh_CN src/batch)
set(VELKA_TRANSLATION_SOURCES_main_en src/ui/main src/ui/common src/app)
set(VELKA_TRANSLATION_SOURCES_batchdialogs_en src/ui/batch)

# The language the sources of an area are written in, and the one its file translates into.
function(velka_translation_languages area source_var target_var)
  if(area MATCHES "_zh_CN$")
    set(${source_var} en PARENT_SCOPE)
    set(${target_var} zh_CN PARENT_SCOPE)
  else()
    set(${source_var} zh_CN PARENT_SCOPE)
    set(${target_var} en PARENT_SCOPE)
  endif()
endfunction()
