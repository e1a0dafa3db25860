# The plug-in: JUCE's plug-in client around NOLU's processor, theme and editor.
#
# Debian's JUCE 7 is found as an installed package by default; NOLU_JUCE_DIR names a JUCE source
# tree (JUCE 8) to build against instead.
set(NOLU_JUCE_DIR "" CACHE PATH "A JUCE source tree to build against instead of the installed JUCE package")
set(NOLU_AAX_SDK_PATH "" CACHE PATH "The AAX SDK, for the AAX format on macOS")

if(NOLU_JUCE_DIR)
    add_subdirectory(${NOLU_JUCE_DIR} ${CMAKE_BINARY_DIR}/juce EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

set(NOLU_FORMATS VST3)
if(APPLE AND NOLU_AAX_SDK_PATH)
    juce_set_aax_sdk_path(${NOLU_AAX_SDK_PATH})
    list(APPEND NOLU_FORMATS AAX)
endif()

juce_add_plugin(Nolu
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
    AAX_CATEGORY ePlugInCategory_None
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Our own sources, one block per folder.
set(NOLU_PLUGIN_SOURCES
    # processor/
    processor/NoluProcessor.cpp
    processor/StateBlob.cpp
    # ui/
    ui/Palette.cpp
    ui/ZuduvoriLookAndFeel.cpp
    # editor/
    editor/Language.cpp
    editor/ValueField.cpp
    editor/NoluEditor.cpp
)
list(TRANSFORM NOLU_PLUGIN_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
target_sources(Nolu PRIVATE ${NOLU_PLUGIN_SOURCES})
nolu_strict_warnings_on_sources(${NOLU_PLUGIN_SOURCES})

target_include_directories(Nolu PUBLIC ${CMAKE_SOURCE_DIR})

# The emblems, compiled in as BinaryData (BinaryData.h); public so that tests see them too.
set(NOLU_RESOURCES
    ${CMAKE_SOURCE_DIR}/resources/emblema_pequeno.svg
    ${CMAKE_SOURCE_DIR}/resources/emblema_principal.svg)
juce_add_binary_data(NoluBinaryData SOURCES ${NOLU_RESOURCES})
# JUCE 7's generator only watches its list of files: regenerate when the artwork itself changes.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_NoluBinaryData/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${NOLU_RESOURCES})
set_target_properties(NoluBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Nolu PUBLIC NoluBinaryData)

target_compile_definitions(Nolu
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0)

target_link_libraries(Nolu
    PRIVATE
        nolu_engine
        juce::juce_audio_processors
        juce::juce_gui_basics
        juce::juce_recommended_config_flags)

# JUCE's headers are not ours to warn about: treat the module folder as a system include directory.
if(JUCE_MODULES_DIR)
    target_include_directories(Nolu SYSTEM PUBLIC ${JUCE_MODULES_DIR})
endif()

# Compiles a target against the plug-in's code exactly as the plug-in is compiled (same JUCE
# configuration and definitions), without compiling JUCE a second time.
function(nolu_use_plugin_code target)
    target_link_libraries(${target} PRIVATE Nolu nolu_engine)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Nolu,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Nolu,COMPILE_DEFINITIONS>)
endfunction()
