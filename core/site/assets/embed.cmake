# Writes the site's stylesheet and script into a C++ header as raw strings
# (cmake -DOUT=header -DCSS=site.css -DJS=site.js -P embed.cmake), so that
# movrek-cli and Movrek carry them without files beside them.
set(delim "movrek_asset")
set(body "#pragma once\n// Made by core/site/assets/embed.cmake from site.css and site.js: do not edit.\n\n#include <string_view>\n\nnamespace movrek::site::assets {\n\n")
foreach(pair "css;${CSS}" "js;${JS}")
    list(GET pair 0 name)
    list(GET pair 1 file)
    file(READ "${file}" text)
    string(FIND "${text}" ")${delim}\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${file} holds the raw string's end )${delim}\"")
    endif()
    string(APPEND body "inline constexpr std::string_view ${name} = R\"${delim}(${text})${delim}\";\n\n")
endforeach()
string(APPEND body "} // namespace movrek::site::assets\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
