# The archive types of resources/types/ArchiveTypes.json, turned into what each reader of them
# needs: the name test's pattern and the desktop's MIME types (a generated header), the two
# bundled extension lists of the file-manager menu and the download monitor, and the variable
# BRAXEN_DESKTOP_MIME_TYPES that the desktop entries and the thumbnailer entry are made with.
# Editing the table makes the build run this again, so no copy can fall behind it.
set(archive_types_table ${PROJECT_SOURCE_DIR}/resources/types/ArchiveTypes.json)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${archive_types_table})
file(READ ${archive_types_table} table)
string(JSON type_count LENGTH "${table}" types)
math(EXPR last_type "${type_count} - 1")

set(known_uses name menu monitor desktop)
set(name_alternatives)
set(menu_extensions)
set(monitor_extensions)
set(desktop_mime_types)
foreach(i RANGE ${last_type})
    string(JSON type GET "${table}" types ${i} type)
    set(uses)
    string(JSON use_count LENGTH "${table}" types ${i} uses)
    if(use_count GREATER 0)
        math(EXPR last "${use_count} - 1")
        foreach(j RANGE ${last})
            string(JSON use GET "${table}" types ${i} uses ${j})
            if(NOT use IN_LIST known_uses)
                message(FATAL_ERROR "ArchiveTypes.json: type ${type} has the unknown use \"${use}\"")
            endif()
            list(APPEND uses ${use})
        endforeach()
    endif()
    string(JSON extension_count LENGTH "${table}" types ${i} extensions)
    if(extension_count GREATER 0)
        math(EXPR last "${extension_count} - 1")
        foreach(j RANGE ${last})
            string(JSON extension GET "${table}" types ${i} extensions ${j})
            if(NOT extension MATCHES "^[A-Za-z0-9#]+$")
                message(FATAL_ERROR "ArchiveTypes.json: type ${type} has the extension \"${extension}\"")
            endif()
            if("name" IN_LIST uses)
                string(TOLOWER "${extension}" lower)
                string(REPLACE "#" "\\d" pattern "${lower}")
                list(APPEND name_alternatives "${pattern}")
            endif()
            # The two lists are compared exactly with a path extension, which a pattern is not.
            if(NOT extension MATCHES "#")
                if("menu" IN_LIST uses)
                    list(APPEND menu_extensions ${extension})
                endif()
                if("monitor" IN_LIST uses)
                    list(APPEND monitor_extensions ${extension})
                endif()
            endif()
        endforeach()
    endif()
    if("desktop" IN_LIST uses)
        string(JSON mime_count LENGTH "${table}" types ${i} mime)
        if(mime_count EQUAL 0)
            message(FATAL_ERROR "ArchiveTypes.json: type ${type} is offered to the desktop without a MIME type")
        endif()
        math(EXPR last "${mime_count} - 1")
        foreach(j RANGE ${last})
            string(JSON mime GET "${table}" types ${i} mime ${j})
            list(APPEND desktop_mime_types ${mime})
        endforeach()
    endif()
endforeach()
list(REMOVE_DUPLICATES name_alternatives)
list(REMOVE_DUPLICATES desktop_mime_types)

# The MimeType value of a desktop entry: each type followed by a semicolon.
list(JOIN desktop_mime_types ";" BRAXEN_DESKTOP_MIME_TYPES)
set(BRAXEN_DESKTOP_MIME_TYPES "${BRAXEN_DESKTOP_MIME_TYPES};")

set(BRAXEN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(types_dir ${BRAXEN_GENERATED_DIR}/resources/types)

function(braxen_write_extension_list file extensions)
    set(body "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n")
    foreach(extension IN LISTS extensions)
        string(APPEND body "\t<string>${extension}</string>\n")
    endforeach()
    string(APPEND body "</array>\n</plist>\n")
    file(CONFIGURE OUTPUT ${file} CONTENT "${body}" @ONLY)
endfunction()
braxen_write_extension_list(${types_dir}/SupportArchiveType.plist "${menu_extensions}")
braxen_write_extension_list(${types_dir}/MonitorArchiveType.plist "${monitor_extensions}")

list(JOIN name_alternatives "|" name_pattern)
set(mime_lines)
foreach(mime IN LISTS desktop_mime_types)
    string(APPEND mime_lines "    \"${mime}\",\n")
endforeach()
list(LENGTH desktop_mime_types mime_total)
file(CONFIGURE OUTPUT ${types_dir}/ArchiveTypes.h CONTENT [=[
// Made by the build from resources/types/ArchiveTypes.json: change the table, not this file.
#pragma once

#include <array>
#include <string_view>

namespace archivetypes {

/// The path extensions of the name test, lower case, as alternatives of a regular expression.
inline constexpr std::string_view nameExtensionPattern = R"(@name_pattern@)";

/// The MIME types offered to the desktop, in the table's order.
inline constexpr std::array<std::string_view, @mime_total@> desktopMimeTypes{
@mime_lines@};

} // namespace archivetypes
]=] @ONLY)

# What includes "resources/types/ArchiveTypes.h".
add_library(braxen_archive_types INTERFACE)
target_include_directories(braxen_archive_types INTERFACE ${BRAXEN_GENERATED_DIR})
