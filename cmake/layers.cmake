# Each layer of src/ is its own target, and a target sees only its own folder and, through what it
# links, the layers below it: a source that includes a header of a layer it must not use fails to
# build. Sources keep including "layer/header.h": each target's include root is a folder of the
# build tree holding one entry named after the layer's folder, a link to it where the system
# allows links, otherwise forwarding headers.
function(velka_layer_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(entry ${root}/${folder})
  set(source ${CMAKE_SOURCE_DIR}/src/${folder})
  get_filename_component(parent ${entry} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${entry})
    file(REMOVE_RECURSE ${entry})
    file(CREATE_LINK ${source} ${entry} SYMBOLIC RESULT link_error)
    if(link_error AND NOT IS_SYMLINK ${entry})
      file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
      foreach(header ${headers})
        file(CONFIGURE OUTPUT ${entry}/${header} CONTENT "#include \"${source}/${header}\"\n")
      endforeach()
    endif()
  endif()
  if(ARGN STREQUAL "PRIVATE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
