# The build's own target graph, written at the end of the configure step to
# ${CMAKE_BINARY_DIR}/target_graph.txt for the structure checks (tests/structure/): every target of
# the build with its kind, its folder, its sources and the links it names, wherever they were
# written (a folder's list, the top-level one, cmake/, a generator expression). The links are
# written as CMake holds them, generator expressions unevaluated, so that a link made only in
# another configuration is seen too. One line a fact, fields split by tabs:
#   target <name> <type> <source folder>
#   source <name> <absolute path>
#   link <name> <link item as written>
function(tw_graph_directory dir outvar)
  set(text "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(folder ${t} SOURCE_DIR)
    string(APPEND text "target\t${t}\t${type}\t${folder}\n")
    get_target_property(sources ${t} SOURCES)
    if(sources)
      foreach(src IN LISTS sources)
        get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${folder})
        string(APPEND text "source\t${t}\t${abs}\n")
      endforeach()
    endif()
    tw_target_links(${t} links)
    foreach(link IN LISTS links)
      string(REPLACE "\n" " " link "${link}")
      string(APPEND text "link\t${t}\t${link}\n")
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tw_graph_directory(${sub} more)
    string(APPEND text "${more}")
  endforeach()
  set(${outvar} "${text}" PARENT_SCOPE)
endfunction()

# Deferred to the end of the top folder's configure; it defers itself once more, so that it runs
# after every call deferred before it (one of those may link a target too).
function(tw_write_target_graph)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tw_write_target_graph_now)
endfunction()

function(tw_write_target_graph_now)
  tw_graph_directory(${CMAKE_SOURCE_DIR} text)
  file(WRITE ${CMAKE_BINARY_DIR}/target_graph.txt "${text}")
endfunction()
