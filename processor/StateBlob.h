#pragma once

// A host hands setStateInformation whatever its project or preset file holds, so a blob is checked
// before JUCE's XML parser sees it (see StoredText.h for why).
//
// True when the blob has the saved form ("VC2!", a positive 32-bit little-endian length N, the text)
// and its text, taken as the loader takes it (the first min(N, size - 8) bytes after the header, up to
// the first zero byte), passes isReadableXmlText. Linear in the text's length. Any thread.
bool isReadableStateBlob (const void* data, int sizeInBytes);
