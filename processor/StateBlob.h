#pragma once

// A host hands setStateInformation whatever its project or preset file holds, on its message thread.
// JUCE's XML parser has faults of its own (an endless loop on a processing instruction followed by
// text, unbounded recursion through a self-referencing entity or deep nesting, reads past the end
// of a truncated UTF-8 sequence or character reference), so a blob is checked before the parser
// sees it.
//
// True when the blob has the saved form ("VC2!", a positive 32-bit little-endian length N, the text)
// and its text, taken as the loader takes it (the first min(N, size - 8) bytes after the header, up
// to the first zero byte), could be a saved NOLU state: at most 64 KiB of strictly valid UTF-8 holding
// an optional leading XML declaration and one element tree at most 32 levels deep, with no attribute
// twice on one element, only the five predefined entity references and character references to
// Unicode scalar values, and no DTD or other processing instruction. Linear in the text's length.
// Any thread.
bool isReadableStateBlob (const void* data, int sizeInBytes);
