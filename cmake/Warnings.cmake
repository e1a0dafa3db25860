# Strict warnings, as errors, for NOLU's own code only: JUCE's sources are not ours to warn about.
set(NOLU_WARNING_FLAGS
    -Wall
    -Wextra
    -Wpedantic
    -Wshadow
    -Wconversion
    -Wsign-conversion
    -Wnon-virtual-dtor
    -Woverloaded-virtual
    -Wold-style-cast
    -Wcast-align
    -Wunused
    -Wnull-dereference
    -Wdouble-promotion
    -Wimplicit-fallthrough
    -Werror)

# For a target made only of our own sources.
function(nolu_strict_warnings target)
    target_compile_options(${target} PRIVATE ${NOLU_WARNING_FLAGS})
endfunction()

# For our own sources inside a target that also compiles JUCE's module sources.
function(nolu_strict_warnings_on_sources)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${NOLU_WARNING_FLAGS}")
endfunction()
