# Helpers that give every target of the tree the same warnings, sanitizers and layout.

function(braxen_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(BRAXEN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS
                               QT_USE_QSTRINGBUILDER)
    if(BRAXEN_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${BRAXEN_SANITIZE} -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=${BRAXEN_SANITIZE})
        if(BRAXEN_SANITIZE MATCHES "thread")
            target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/tsan-annotations.h)
        endif()
    endif()
endfunction()

# Ninja runs a target's moc and uic step only when a file it already knows changes, so a
# source that a glob adds later would never get its generated headers. When the list of
# sources differs from the last configure, the step's output stamp is removed to make it run.
function(braxen_autogen_follows_sources target sources)
    string(JOIN "\n" listing ${sources})
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
    set(previous "")
    if(EXISTS ${stamp})
        file(READ ${stamp} previous)
    endif()
    if(NOT previous STREQUAL listing)
        file(WRITE ${stamp} "${listing}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

# braxen_library(NAME [SHARED] DIRS dir... LIBS lib...)
# Builds one target from every source directly in the given folders (relative to the caller).
function(braxen_library name)
    cmake_parse_arguments(ARG "SHARED" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
             ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    if(ARG_SHARED)
        add_library(${name} SHARED ${sources})
    else()
        add_library(${name} STATIC ${sources})
    endif()
    braxen_autogen_follows_sources(${name} "${sources}")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    braxen_target_defaults(${name})
endfunction()

# braxen_test(NAME SOURCES... LIBS ... [GUI])
# A GoogleTest program whose cases each run in their own process, home and session bus.
function(braxen_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    braxen_autogen_follows_sources(${name} "${ARG_SOURCES}")
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE braxen_test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE braxen_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    braxen_target_defaults(${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    # Each case is labelled with its folder below tests/ and its program, so that a preset can
    # pick a part of the suite (the threaded code, for the race detector).
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                         LABELS "${folder};${name}")
endfunction()

# braxen_desktop_file(TEMPLATE NAME DESTINATION [ONLY_IF condition BECAUSE text])
# Makes a desktop file from its template twice: in the build folder, where it names the programs
# (tests run it with the build's programs on the path), and when installing, where it names each
# program by its absolute path under the prefix given then, since the session that reads it need
# not have that prefix's bin folder (~/.local/bin) on its path. With ONLY_IF, an installation under
# a prefix where the condition (CMake code over CMAKE_INSTALL_PREFIX) is false leaves the file out
# and says why.
function(braxen_desktop_file template name destination)
    cmake_parse_arguments(ARG "" "ONLY_IF;BECAUSE" "" ${ARGN})
    set(BRAXEN_EXEC_PREFIX "")
    configure_file(${template} ${CMAKE_CURRENT_BINARY_DIR}/${name} @ONLY)
    if(NOT ARG_ONLY_IF)
        set(ARG_ONLY_IF 1)
    endif()
    install(CODE "
        if(${ARG_ONLY_IF})
            set(BRAXEN_DESKTOP_MIME_TYPES \"${BRAXEN_DESKTOP_MIME_TYPES}\")
            set(BRAXEN_EXEC_PREFIX \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\")
            # One folder for each destination, so that two installations at once never share a file.
            string(MD5 destination_key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
            set(made \"${CMAKE_CURRENT_BINARY_DIR}/install/\${destination_key}/${name}\")
            configure_file(\"${template}\" \"\${made}\" @ONLY)
            file(INSTALL \"\${made}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\")
        else()
            message(STATUS \"Not installed: ${name}. ${ARG_BECAUSE}\")
        endif()")
endfunction()
