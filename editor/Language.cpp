#include "editor/Language.h"

#include "processor/StoredText.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if JUCE_LINUX || JUCE_BSD
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#endif

std::atomic<int> language { -1 };

namespace nolu::detail
{
juce::String (*userLanguage)() = &systemLanguageCode;
juce::File settingsFolder;
}

namespace
{
constexpr auto langKey = "lang";

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Nolu";
    options.filenameSuffix = ".settings";
    options.folderName = "Quorvanteska";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // No timer: the settings object never writes (NOLU writes the file itself).
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

// The first bytes of a regular file, up to limit; nothing when the path names anything else (a folder,
// a FIFO, a device) or cannot be read. Opened without blocking, so that a FIFO cannot hang the editor.
std::optional<std::string> readRegularFile (const juce::File& file, size_t limit)
{
    const auto descriptor =
        ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return {};

    std::optional<std::string> bytes;
    struct stat status = {};

    if (::fstat (descriptor, &status) == 0 && S_ISREG (status.st_mode))
    {
        std::string read (limit, '\0');
        size_t size = 0;
        bool failed = false;

        while (size < read.size())
        {
            const auto count = ::read (descriptor, read.data() + size, read.size() - size);

            if (count > 0)
                size += static_cast<size_t> (count);
            else if (count == 0 || errno != EINTR)
            {
                failed = count < 0;
                break;
            }
        }

        if (! failed)
        {
            read.resize (size);
            bytes = std::move (read);
        }
    }

    ::close (descriptor);
    return bytes;
}

// Whether JUCE's writer puts the character into XML text as it is.
bool isWrittenPlainly (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c < 128 && std::string_view (" .,;:-()_+=?!$#@[]/|*%~{}'\\").find (static_cast<char> (c)) !=
                           std::string_view::npos);
}

// Text escaped as JUCE's writer escapes it; line breaks are escaped only in attribute values.
void writeEscaped (juce::MemoryOutputStream& out, const juce::String& text, bool inAttribute)
{
    for (auto c = text.getCharPointer(); ! c.isEmpty();)
    {
        const auto character = c.getAndAdvance();

        if (isWrittenPlainly (character) || (! inAttribute && (character == '\n' || character == '\r')))
            out << static_cast<char> (character);
        else if (character == '&')
            out << "&amp;";
        else if (character == '"')
            out << "&quot;";
        else if (character == '>')
            out << "&gt;";
        else if (character == '<')
            out << "&lt;";
        else
            out << "&#" << static_cast<int> (character) << ';';
    }
}

// An element in the single-line form that JUCE's properties file gives a value stored as an element.
// JUCE's own writer passes a null line break on for an element that follows text, and crashes.
void writeOnOneLine (juce::MemoryOutputStream& out, const juce::XmlElement& element)
{
    if (element.isTextElement())
    {
        writeEscaped (out, element.getText(), false);
        return;
    }

    out << '<' << element.getTagName();

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        out << ' ' << element.getAttributeName (i) << "=\"";
        writeEscaped (out, element.getAttributeValue (i), true);
        out << '"';
    }

    if (element.getFirstChildElement() == nullptr)
    {
        out << "/>";
        return;
    }

    out << '>';

    for (const auto* child : element.getChildIterator())
        writeOnOneLine (out, *child);

    out << "</" << element.getTagName() << '>';
}

constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

// The values stored in a settings file's text, read as JUCE's properties file reads its XML form but
// parsed from memory and rendered by our own writer; nothing unless the text passes the check for
// stored XML (a UTF-8 byte order mark, which JUCE skips, allowed in front) and its root is PROPERTIES.
std::optional<juce::StringPairArray> readSettingsText (std::string_view text)
{
    if (text.starts_with (byteOrderMark))
        text.remove_prefix (byteOrderMark.size());

    if (! isReadableXmlText (text))
        return {};

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return {};

    juce::StringPairArray values (false);

    for (const auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = entry->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        if (const auto* element = entry->getFirstChildElement())
        {
            juce::MemoryOutputStream out;
            writeOnOneLine (out, *element);
            values.set (name, out.toUTF8());
        }
        else
        {
            values.set (name, entry->getStringAttribute ("val"));
        }
    }

    return values;
}

// What the settings file stores: nothing for a missing file, or for one that is not a regular file of
// NOLU's readable form.
juce::StringPairArray storedSettings (const juce::File& file)
{
    // Enough to tell a file that is too long, never the whole of one.
    const auto bytes = readRegularFile (file, maxStoredXmlBytes + byteOrderMark.size() + 1);
    const auto values = bytes ? readSettingsText (*bytes) : std::nullopt;
    return values.value_or (juce::StringPairArray (false));
}

// The settings file's text for the values: JUCE's XML properties form, as its own save writes it, but
// with every value as an attribute. JUCE's save would turn a value that parses as XML into an element,
// which its reader renders anew.
std::string settingsText (const juce::StringPairArray& values)
{
    juce::XmlElement properties ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = properties.createNewChildElement ("VALUE");
        entry->setAttribute ("name", values.getAllKeys()[i]);
        entry->setAttribute ("val", values.getAllValues()[i]);
    }

    return properties.toString().toStdString();
}

// Writes the values so that the next start reads them back. Escaping can take the text past what the
// reader accepts; then, or whenever a value would not read back unchanged, "lang" is written alone.
// The file is replaced whole. A failure is ignored: the language then holds for this process only.
void storeSettings (const juce::File& file, const juce::StringPairArray& values)
{
    auto text = settingsText (values);

    if (readSettingsText (text) != values)
    {
        juce::StringPairArray choice (false);
        choice.set (langKey, values[langKey]);
        text = settingsText (choice);
    }

    // A folder at the path is left alone, unless it is empty.
    if (file.isDirectory() && ! file.deleteFile())
        return;

    if (file.getParentDirectory().createDirectory())
        file.replaceWithData (text.data(), text.size());
}

#if JUCE_LINUX || JUCE_BSD
// The locale name that the C library takes for messages: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty, else the C locale. The user's environment may hold any bytes, so it is read as
// bytes and never decoded.
const char* messagesLocaleName()
{
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const auto* value = std::getenv (variable); value != nullptr && *value != 0)
            return value;

    return "C";
}

bool isAsciiLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A language code of two or three ASCII letters, in lower case; empty for anything else.
juce::String languageCode (std::string_view letters)
{
    if (letters.size() < 2 || letters.size() > 3)
        return {};

    juce::String code;

    for (const auto c : letters)
    {
        if (! isAsciiLetter (c))
            return {};

        code += static_cast<char> (c | 0x20);
    }

    return code;
}

// The language of a locale name of the form language[_territory][.codeset][@modifier]; C and POSIX
// name no language.
juce::String languageOfLocaleName (std::string_view name)
{
    return languageCode (name.substr (0, name.find_first_of ("_.@")));
}

#if defined(__GLIBC__)
// The language that the installed locale's own data gives (it also resolves aliases such as
// "spanish"); empty when the locale is not installed here. A separate locale object: the process's
// locale is never touched.
juce::String languageOfInstalledLocale (const char* name)
{
    const auto locale = newlocale (LC_ADDRESS_MASK, name, locale_t {});
    if (locale == locale_t {})
        return {};

    auto code = languageCode (nl_langinfo_l (_NL_ADDRESS_LANG_AB, locale));
    freelocale (locale);
    return code;
}
#endif
#endif
}

juce::File settingsFile()
{
    const auto options = settingsOptions();
    const auto fileName = options.getDefaultFile().getFileName();

    if (nolu::detail::settingsFolder != juce::File())
        return nolu::detail::settingsFolder.getChildFile (fileName);

#if JUCE_LINUX || JUCE_BSD
    // JUCE would put the folder straight into the home folder; per-user settings belong in ~/.config.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (options.folderName)
        .getChildFile (fileName);
#else
    return options.getDefaultFile();
#endif
}

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    auto settings = std::make_unique<juce::PropertiesFile> (juce::File(), settingsOptions());
    settings->getAllProperties().addArray (storedSettings (settingsFile()));
    return settings;
}

juce::String systemLanguageCode()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE's query sets the whole process's locale (and in JUCE 7 answers a language name, not a code).
    const auto name = messagesLocaleName();
#if defined(__GLIBC__)
    if (const auto code = languageOfInstalledLocale (name); code.isNotEmpty())
        return code;
#endif
    // A locale that is not installed still names the language the user asked for.
    return languageOfLocaleName (name);
#else
    return juce::SystemStats::getUserLanguage();
#endif
}

bool isEnglish()
{
    if (const auto known = language.load(); known >= 0)
        return known == 1;

    int chosen = 0;
    {
        const auto settings = openSettings();
        const auto fallback = nolu::detail::userLanguage().startsWithIgnoreCase ("es") ? 0 : 1;
        // Read as the framework would, but without its int overflow on a long digit run.
        chosen = settings->containsKey (langKey)
                     ? readStoredInteger (settings->getValue (langKey).toStdString())
                     : fallback;
    }

    // A negative stored value leaves the language undecided, so the next query reads the file again.
    language.exchange (chosen);
    return chosen == 1;
}

void setEnglish (bool english)
{
    const auto value = juce::String (english ? 1 : 0);

    // Before the file is touched: the choice holds for this process even if it cannot be stored.
    language.exchange (english ? 1 : 0);

    // A file that already holds the choice is not written; one that cannot be read is replaced.
    const auto file = settingsFile();
    auto values = storedSettings (file);

    if (values.containsKey (langKey) && values[langKey] == value)
        return;

    values.set (langKey, value);
    storeSettings (file, values);
}
