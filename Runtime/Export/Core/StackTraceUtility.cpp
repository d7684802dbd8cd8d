/*
 * Builds the text of stack traces for log entries and exceptions, and cleans traces that arrive as
 * text. Stack frames become lines in ExtractFormattedStackTrace, which also supplies the current
 * stack at the end of an exception's trace, while PostprocessStacktrace picks the lines of a text
 * to keep and leaves their rewriting to CleanLine. Both paths read the project folder, so
 * SetProjectFolder has to run before file names can be shown relative to it; with an empty folder
 * whole paths appear. The work is done on UTF-16 copies, and managed strings are made from the
 * results.
 */
#include "Runtime/Export/Core/StackTraceUtility.h"

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/ApiTexts.h"

namespace FenraEngine
{
namespace
{
using Text = std::u16string;

// The texts of ApiTexts.h are ASCII.
Text Wide(const char* ascii)
{
    Text text;
    for (; *ascii != '\0'; ++ascii)
        text.push_back(static_cast<char16_t>(*ascii));
    return text;
}

// A null string becomes an empty text, so callers test for emptiness and need no null check of
// their own.
Text Of(orrery::String* string)
{
    return string != nullptr ? Text(string->GetChars(), static_cast<size_t>(string->GetLength())) : Text();
}

orrery::String* Managed(const Text& text)
{
    return orrery::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

bool StartsWith(const Text& text, const Text& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const Text& text, const Text& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(const Text& text, const Text& part)
{
    return text.find(part) != Text::npos;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" is found at 0 and the search goes on at 2. An empty search text
// would match at every position and the loop would not end, hence the early return.
void ReplaceAll(Text& text, const Text& from, const Text& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The class library's white space: the ASCII controls and the Unicode separators.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

Text Trim(const Text& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The field lives in the runtime's static data of the class, not in a C++ variable.
StackTraceUtility::Statics& UtilityStatics()
{
    return *static_cast<StackTraceUtility::Statics*>(orrery_api_class_static_data(orrery::ClassOf<StackTraceUtility>()));
}

Text ProjectFolder()
{
    return Of(UtilityStatics().s_ProjectFolder);
}

Text WithFolderSeparators(Text text)
{
    ReplaceAll(text, Wide(texts::kFolderSeparatorFrom), Wide(texts::kFolderSeparatorTo));
    return text;
}

bool IsSystemLine(const Text& line)
{
    for (const char* prefix : texts::kSystemStacktracePrefixes)
        if (StartsWith(line, Wide(prefix)))
            return true;
    return false;
}

// The fixed frames that are listed without their location.
bool IsUnlocatedFrame(const Text& namespaceName, const Text& typeName, const Text& methodName)
{
    // This namespace is settled by its one type, whatever the method. In the other namespace a
    // listed type matches with every method, and one further type matches for a single method.
    if (namespaceName == Wide(texts::kUnlocatedRuntimeNamespace))
        return typeName == Wide(texts::kUnlocatedRuntimeType);
    if (namespaceName != Wide(texts::kUnlocatedNamespace))
        return false;
    for (const char* type : texts::kUnlocatedTypes)
        if (typeName == Wide(type))
            return true;
    return typeName == Wide(texts::kUnlocatedMethodType) && methodName == Wide(texts::kUnlocatedMethod);
}

// Text with n line feeds gives n + 1 lines, so "a\nb\n" ends in an empty third line and an empty
// text gives one empty line. PostprocessStacktrace skips the empty ones but still uses them as the
// line that follows.
std::vector<Text> SplitAtLineFeeds(const Text& text)
{
    std::vector<Text> lines;
    size_t start = 0;
    for (size_t at = text.find(u'\n'); at != Text::npos; at = text.find(u'\n', start))
    {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Steps of PostprocessStacktrace after a line is kept: prefixes, markers,
// separators, the project folder and the location.
Text CleanLine(Text line, const Text& projectFolder)
{
    if (StartsWith(line, Wide(texts::kTraceFramePrefix)))
        line.erase(0, 3);
    const Text nativeEntry = Wide(texts::kTraceNativeEntry);
    // Cuts from the start of the entry text through the end marker that follows it. With the entry
    // at 10 and a one-character marker at 30, 21 characters go. A line without a later end marker
    // stays whole.
    if (size_t begin = line.find(nativeEntry); begin != Text::npos)
    {
        const Text endMarker = Wide(texts::kTraceEndMarker);
        const size_t end = line.find(endMarker, begin + 1);
        if (end != Text::npos)
            line.erase(begin, end + endMarker.size() - begin);
    }
    ReplaceAll(line, Wide(texts::kTraceRemoved), Text());
    // Separators are converted before the folder is removed because the folder was stored in
    // converted form and would not match otherwise. Backslashes that are still left become slashes
    // after that.
    line = WithFolderSeparators(line);
    if (!projectFolder.empty())
        ReplaceAll(line, projectFolder, Text());
    for (char16_t& c : line)
        if (c == u'\\')
            c = u'/';
    // The last occurrence counts, so the same text earlier in the line is left alone. The location
    // reaches to the end of the line, which is why the closing text is simply appended.
    if (size_t location = line.rfind(Wide(texts::kTraceLocation)); location != Text::npos)
    {
        line.replace(location, 5, Wide(texts::kLocationOpen));
        line += Wide(texts::kParametersClose);
    }
    return line;
}
}

void StackTraceUtility::SetProjectFolder(orrery::String* folder)
{
    Text text = Of(folder);
    // Stored in the same converted form that file names are brought to before they are compared
    // with it. A null folder is stored as an empty text, which turns the shortening of paths off.
    if (!text.empty())
        text = WithFolderSeparators(text);
    UtilityStatics().s_ProjectFolder = Managed(text);
}

orrery::String* StackTraceUtility::ExtractStackTrace()
{
    // The second argument asks for file names and line numbers; without them no line would get a
    // location.
    return ExtractFormattedStackTrace(orrery::StackTrace::New(1, true));
}

// Each frame gives one line: namespace, type, method, the parameters' type names and, where the
// file is known, its location. Frames without a method or a declaring type have nothing to name
// and are left out.
orrery::String* StackTraceUtility::ExtractFormattedStackTrace(orrery::StackTrace* stackTrace)
{
    const Text projectFolder = ProjectFolder();
    Text output;
    output.reserve(255);
    for (int32_t i = 0; i < stackTrace->get_FrameCount(); ++i)
    {
        orrery::StackFrame* frame = stackTrace->GetFrame(i);
        orrery::MethodInfo* method = frame->GetMethod();
        if (method == nullptr)
            continue;
        orrery::ReflectionType* type = method->get_DeclaringType();
        if (type == nullptr)
            continue;
        const Text namespaceName = Of(type->get_Namespace());
        const Text typeName = Of(type->get_Name());
        const Text methodName = Of(method->get_Name());
        // A type in the global namespace starts the line with its own name, without a separator.
        if (!namespaceName.empty())
            output += namespaceName + Wide(texts::kNamespaceSeparator);
        output += typeName + Wide(texts::kMemberSeparator) + methodName + Wide(texts::kParametersOpen);
        orrery::ArrayOf<orrery::ParameterInfo*>* parameters = method->GetParameters();
        for (int32_t p = 0; p < parameters->GetLength(); ++p)
        {
            if (p != 0)
                output += Wide(texts::kParameterSeparator);
            output += Of((*parameters)[p]->get_ParameterType()->get_Name());
        }
        output += Wide(texts::kParametersClose);

        const Text fileName = Of(frame->GetFileName());
        if (!fileName.empty() && !IsUnlocatedFrame(namespaceName, typeName, methodName))
        {
            output += Wide(texts::kLocationOpen);
            // The test runs on a converted copy of the file name, since the folder is stored
            // converted, but the text that is shown is cut from the name as the frame gave it.
            const bool inProject = !projectFolder.empty() && StartsWith(WithFolderSeparators(fileName), projectFolder);
            output += inProject ? fileName.substr(projectFolder.size()) : fileName;
            output += Wide(texts::kMemberSeparator) + Wide(std::to_string(frame->GetFileLineNumber()).c_str()) +
                      Wide(texts::kParametersClose);
        }
        output += Wide(texts::kLineTerminator);
    }
    return Managed(output);
}

void StackTraceUtility::ExtractStringFromExceptionInternal(orrery::Object* exceptionObject, orrery::String** message,
                                                           orrery::String** stackTrace)
{
    if (exceptionObject == nullptr)
        orrery::ThrowNew<orrery::ArgumentException>(texts::kExtractNullException);
    // The cast below is unchecked, so the class is tested first; both tests come before the
    // outputs are touched.
    if (!orrery_api_class_derives_from(exceptionObject->GetClass(), orrery::ClassOf<orrery::Exception>(), false))
        orrery::ThrowNew<orrery::ArgumentException>(texts::kExtractNotAnException);

    auto* exception = static_cast<orrery::Exception*>(exceptionObject);
    Text trace;
    trace.reserve(exception->m_StackTrace != nullptr ? 2 * static_cast<size_t>(exception->m_StackTrace->GetLength()) : 512);
    Text description;
    // Goes from the outermost exception inwards, putting each trace in front of what is there. For
    // A wrapping B the first pass gives A's rethrow line and A's trace; the second puts B's trace
    // above them. The description is overwritten in each pass, so B's is the one left for the
    // message.
    for (orrery::Exception* current = exception; current != nullptr; current = current->m_InnerException)
    {
        const Text ownTrace = Of(current->m_StackTrace);
        trace = trace.empty() ? ownTrace : ownTrace + Wide(texts::kLineTerminator) + trace;

        description = Wide(orrery_api_class_name(current->GetClass()));
        const Text ownMessage = Of(current->m_Message);
        // A message of nothing but white space counts as none, leaving the class name alone
        // without a separator.
        if (!Trim(ownMessage).empty())
            description += Wide(texts::kMessageSeparator) + ownMessage;
        // The rethrow line goes above this exception's own trace, where it divides it from the
        // inner trace that the next pass puts on top.
        if (current->m_InnerException != nullptr)
            trace = Wide(texts::kRethrowPrefix) + description + Wide(texts::kLineTerminator) + trace;
    }
    *message = Managed(description);
    *stackTrace = Managed(trace + Wide(texts::kLineTerminator) + Of(ExtractFormattedStackTrace(orrery::StackTrace::New(1, true))));
}

orrery::String* StackTraceUtility::PostprocessStacktrace(orrery::String* text, bool stripEngineInternalInformation)
{
    if (text == nullptr)
        return orrery::String::New("");
    const Text projectFolder = ProjectFolder();
    std::vector<Text> lines = SplitAtLineFeeds(Of(text));
    // All lines are trimmed before the main loop because it also looks ahead at the following
    // line, whose prefix test needs the trimmed form.
    for (Text& line : lines)
        line = Trim(line);

    Text output;
    output.reserve(static_cast<size_t>(text->GetLength()));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        Text line = lines[i];
        if (line.empty() || line[0] == u'\n' || StartsWith(line, Wide(texts::kTraceSkippedLine)))
            continue;
        if (stripEngineInternalInformation)
        {
            // The engine's entry frame ends the output: it and everything below it are dropped.
            if (StartsWith(line, Wide(texts::kTraceEngineEntry)))
                break;
            // A run of system lines shrinks to its last one, which also loses its location. For
            // S1, S2, U the line S1 is skipped because S2 follows, S2 is kept up to the location
            // marker, and U stays as it is. The text's very last line has no follower and is not
            // shortened here.
            if (i + 1 < lines.size() && IsSystemLine(line))
            {
                if (IsSystemLine(lines[i + 1]))
                    continue;
                if (size_t cut = line.find(Wide(texts::kTraceSystemLocation)); cut != Text::npos)
                    line.erase(cut);
            }
        }
        // Frames of the logging calls are dropped with or without stripping; wrapper frames only
        // when stripping, and only if both their start and their end match.
        bool loggingFrame = false;
        for (const char* marker : texts::kTraceLoggingFrames)
            loggingFrame = loggingFrame || Contains(line, Wide(marker));
        if (loggingFrame || (stripEngineInternalInformation && StartsWith(line, Wide(texts::kTraceWrapperFrame)) &&
                             EndsWith(line, Wide(texts::kTraceEndMarker))))
            continue;
        output += CleanLine(line, projectFolder) + Wide(texts::kLineTerminator);
    }
    return Managed(output);
}

bool StackTraceUtility::IsSystemStacktraceType(orrery::Object* name)
{
    // NullCheck is needed because Of would turn a null name into an empty text and hide the error.
    return IsSystemLine(Of(orrery::NullCheck(orrery::Cast<orrery::String>(name))));
}
}
