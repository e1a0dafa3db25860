# The sanitizer build instruments everything, JUCE included, so that a fault anywhere on our paths is caught.
if(NOLU_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)

    # clang links its sanitizer runtime statically into executables only, which leaves the plug-in, a
    # shared module linked with --no-undefined, without it. Link the shared runtime everywhere
    # instead, as g++ does, and let the binaries find it where clang keeps it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
            OUTPUT_VARIABLE NOLU_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
        add_link_options(-shared-libasan -Wl,-rpath,${NOLU_SANITIZER_RUNTIME_DIR})
    endif()
endif()
