# Adds every direct subfolder that has a CMakeLists.txt; target links resolve after all
# folders are read, so their order does not matter.
function(braxen_add_subdirs)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
           AND NOT child STREQUAL "support")
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
