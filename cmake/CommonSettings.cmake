# Compile settings shared by every target of the project.
add_library(movrek_common INTERFACE)
target_compile_features(movrek_common INTERFACE cxx_std_20)
target_compile_options(movrek_common INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Wshadow -Wnon-virtual-dtor
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2)
target_compile_definitions(movrek_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER)

if(MOVREK_WERROR)
    target_compile_options(movrek_common INTERFACE -Werror)
endif()

if(MOVREK_SANITIZE)
    target_compile_options(movrek_common INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(movrek_common INTERFACE -fsanitize=address,undefined)
endif()
