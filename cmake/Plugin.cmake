# The plug-in: JUCE's plug-in client around NOLU's processor, theme and editor.
#
# Debian's JUCE 7 is found as an installed package by default; NOLU_JUCE_DIR names a JUCE source
# tree (JUCE 8) to build against instead.
set(NOLU_JUCE_DIR "" CACHE PATH "A JUCE source tree to build against instead of the installed JUCE package")
set(NOLU_AAX_SDK_PATH "" CACHE PATH "The AAX SDK, for the AAX format on macOS")

if(NOLU_JUCE_DIR)
    add_subdirectory(${NOLU_JUCE_DIR} ${CMAKE_BINARY_DIR}/juce EXCLUDE_FROM_ALL)
    get_directory_property(JUCE_VERSION DIRECTORY ${NOLU_JUCE_DIR} DEFINITION JUCE_VERSION)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()
message(STATUS "NOLU builds against JUCE ${JUCE_VERSION}")

set(NOLU_FORMATS VST3)
if(APPLE AND NOLU_AAX_SDK_PATH)
    juce_set_aax_sdk_path(${NOLU_AAX_SDK_PATH})
    list(APPEND NOLU_FORMATS AAX)
endif()

# The emblems, compiled in as BinaryData (BinaryData.h); public so that tests see them too.
set(NOLU_RESOURCES
    ${CMAKE_SOURCE_DIR}/resources/emblema_pequeno.svg
    ${CMAKE_SOURCE_DIR}/resources/emblema_principal.svg)
juce_add_binary_data(NoluBinaryData SOURCES ${NOLU_RESOURCES})
# JUCE 7's generator only watches its list of files: regenerate when the artwork itself changes.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_NoluBinaryData/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${NOLU_RESOURCES})
set_target_properties(NoluBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Defines one build of the plug-in's code: the plug-in client's shared-code target, named `target`,
# with a wrapper target per format. Called once for the plug-in; the tests make a second one.
function(nolu_add_plugin_code target)
    juce_add_plugin(${target}
        PRODUCT_NAME "NOLU"
        DESCRIPTION "NOLU"
        COMPANY_NAME "Quorvanteska"
        PLUGIN_MANUFACTURER_CODE Qrvk
        PLUGIN_CODE Nolu
        VERSION 1.0.0
        FORMATS ${NOLU_FORMATS}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        AAX_IDENTIFIER com.quorvanteska.nolu
        # No AAX_CATEGORY: for an effect both JUCE 7 and JUCE 8 default to "none", while the name
        # each accepts for it differs, and a name one does not know reaches the AAX descriptor raw.
        COPY_PLUGIN_AFTER_BUILD FALSE)

    get_target_property(category ${target} JUCE_AAX_CATEGORY)
    if(NOT category STREQUAL "0")
        message(FATAL_ERROR "NOLU's AAX category must be none (0), JUCE made it '${category}'")
    endif()

    target_sources(${target} PRIVATE ${NOLU_PLUGIN_SOURCES})
    nolu_strict_warnings_on_sources(${NOLU_PLUGIN_SOURCES})

    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC NoluBinaryData)

    target_compile_definitions(${target}
        PUBLIC
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0)
    # JUCE 8 has no splash screen and warns about the switch.
    if(JUCE_VERSION VERSION_LESS 8)
        target_compile_definitions(${target} PUBLIC JUCE_DISPLAY_SPLASH_SCREEN=0)
    endif()

    target_link_libraries(${target}
        PRIVATE
            nolu_engine
            juce::juce_audio_processors
            juce::juce_gui_basics
            juce::juce_recommended_config_flags)

    # JUCE's headers are not ours to warn about: treat the module folder as a system include directory.
    if(JUCE_MODULES_DIR)
        target_include_directories(${target} SYSTEM PUBLIC ${JUCE_MODULES_DIR})
    endif()
endfunction()

# Our own sources, one block per folder.
set(NOLU_PLUGIN_SOURCES
    # processor/
    processor/NoluProcessor.cpp
    processor/StateBlob.cpp
    processor/StoredText.cpp
    # ui/
    ui/Palette.cpp
    ui/ZuduvoriLookAndFeel.cpp
    # editor/
    editor/Language.cpp
    editor/ValueField.cpp
    editor/NoluEditor.cpp
)
list(TRANSFORM NOLU_PLUGIN_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

nolu_add_plugin_code(Nolu)

# Compiles a target against a build of the plug-in's code exactly as that code is compiled (same
# JUCE configuration and definitions), without compiling JUCE again: the build named by
# NOLU_PLUGIN_CODE in the calling folder, the plug-in's own (Nolu) unless a folder names another.
set(NOLU_PLUGIN_CODE Nolu)
function(nolu_use_plugin_code target)
    target_link_libraries(${target} PRIVATE ${NOLU_PLUGIN_CODE} nolu_engine)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${NOLU_PLUGIN_CODE},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${NOLU_PLUGIN_CODE},COMPILE_DEFINITIONS>)
endfunction()
