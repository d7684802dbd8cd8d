// The core library "mscorlib": the registration tables of the managed class
// library's types that the bridge, the managed engine API and the game use.
#include "Platform/Orrery/ClassLibrary/AppDomain.h"
#include "Platform/Orrery/ClassLibrary/Convert.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Diagnostics.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/FileIO.h"
#include "Platform/Orrery/ClassLibrary/GC.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/ClassLibrary/Stream.h"
#include "Platform/Orrery/ClassLibrary/Globalization.h"
#include "Platform/Orrery/ClassLibrary/StringBuilder.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"
#include "Platform/Orrery/ClassLibrary/Queue.h"
#include "Platform/Orrery/ClassLibrary/Threading.h"
#include "Platform/Orrery/ClassLibrary/Xml.h"
#include "Platform/Orrery/ClassLibrary/XmlSerializer.h"
#include "Platform/Orrery/Registration.h"

namespace orrery
{
namespace
{
// For sealed types that are also serializable, such as the primitives, String, the structs and the
// concrete attributes. A sealed type that is not serializable, such as ManualResetEvent or
// AppDomain, spells out its flags in kCoreClasses, so a flag added here does not reach those rows.
constexpr uint32_t kSealedType = kTypePublic | kTypeSealed | kTypeSerializable;
// For base types that cannot be created themselves. Static classes such as Convert, File and
// Monitor do not use it: they combine kTypeAbstract with kTypeSealed, which is how CLI metadata
// describes a class that can be neither created nor derived from.
constexpr uint32_t kAbstractType = kTypePublic | kTypeAbstract | kTypeSerializable;
// CLI metadata requires an interface to be marked abstract as well. The rows that use this give no
// parent, since an interface has no base class.
constexpr uint32_t kInterfaceType = kTypePublic | kTypeInterface | kTypeAbstract;
// Given both to the method that introduces a virtual and to the one that overrides it:
// TextReader::ReadToEnd and StringReader::ReadToEnd carry the same flags.
constexpr uint32_t kVirtual = kMethodPublic | kMethodVirtual;
// In CLI metadata a constructor is a method named .ctor with both special-name bits set. Each
// .ctor row written with ORRERY_METHOD_NAMED passes this explicitly, and a new one has to do the
// same.
constexpr uint32_t kConstructor = kMethodPublic | kMethodSpecialName | kMethodRTSpecialName;

// A primitive of namespace System: a sealed value type with its element-type code.
#define ORRERY_PRIMITIVE(T, managedName, kind)                                                            \
    {.namespaceName = "System", .name = managedName, .slot = &g_ClassSlot<T>, .layout = LayoutOf<T>(kind), \
     .parent = &ClassOf<ValueType>, .typeAttributes = kSealedType}

// An exception class of the namespace without members of its own.
#define ORRERY_EXCEPTION(namespaceText, T, Parent) \
    {.namespaceName = namespaceText, .name = #T, ORRERY_CLASS(T), .parent = &ClassOf<Parent>, .typeAttributes = kTypePublic | kTypeSerializable}

// The virtuals at the root of the hierarchy. A class that replaces one lists it again in its own
// table under the same name, as Exception and StringBuilder do with ToString.
const MethodDefinition kObjectMethods[] = {
    ORRERY_METHOD(Object, ToString, kVirtual),
    ORRERY_METHOD(Object, Equals, kVirtual),
    ORRERY_METHOD(Object, GetHashCode, kVirtual),
};

// ReflectionType is the C++ class behind System.Type. The managed name appears only in its
// kCoreClasses row, so a search by managed name has to start there. ManagedThread and
// System.Threading.Thread are paired in the same way.
const FieldDefinition kReflectionTypeFields[] = {ORRERY_FIELD(ReflectionType, m_Type, kFieldPrivate)};
// The synchronization context is an instance field, so each managed thread object has its own
// reference to one. Thread's row in kCoreClasses gives these fields and no method table.
const FieldDefinition kThreadFields[] = {ORRERY_FIELD(ManagedThread, m_ManagedThreadId, kFieldPrivate),
                                        ORRERY_FIELD(ManagedThread, m_SynchronizationContext, kFieldPrivate)};
// The attribute classes are described by their fields alone; their rows in kCoreClasses have no
// method table. Each row names a C++ member, so renaming the member means changing its row as
// well.
const FieldDefinition kAttributeUsageFields[] = {
    ORRERY_FIELD(AttributeUsageAttribute, m_ValidOn, kFieldPrivate),
    ORRERY_FIELD(AttributeUsageAttribute, m_AllowMultiple, kFieldPrivate),
    ORRERY_FIELD(AttributeUsageAttribute, m_Inherited, kFieldPrivate),
};
const FieldDefinition kFixedBufferFields[] = {
    ORRERY_FIELD(FixedBufferAttribute, m_ElementType, kFieldPrivate),
    ORRERY_FIELD(FixedBufferAttribute, m_Length, kFieldPrivate),
};
// In .NET the error flag decides whether using the marked item is a compile error or just a
// warning that shows the message.
const FieldDefinition kObsoleteFields[] = {
    ORRERY_FIELD(ObsoleteAttribute, m_Message, kFieldPrivate),
    ORRERY_FIELD(ObsoleteAttribute, m_Error, kFieldPrivate),
};
const FieldDefinition kDateTimeFields[] = {ORRERY_FIELD(DateTime, m_Ticks, kFieldPrivate)};
// Property getters are registered under their metadata names, get_ plus the property's name. A
// lookup by name therefore needs "get_Now", not "Now".
const MethodDefinition kDateTimeMethods[] = {ORRERY_METHOD(DateTime, get_Now), ORRERY_METHOD(DateTime, get_Ticks)};

const FieldDefinition kGuidFields[] = {
    ORRERY_FIELD(Guid, m_A, kFieldPrivate), ORRERY_FIELD(Guid, m_B, kFieldPrivate), ORRERY_FIELD(Guid, m_C, kFieldPrivate),
    ORRERY_FIELD(Guid, m_D, kFieldPrivate), ORRERY_FIELD(Guid, m_E, kFieldPrivate), ORRERY_FIELD(Guid, m_F, kFieldPrivate),
    ORRERY_FIELD(Guid, m_G, kFieldPrivate), ORRERY_FIELD(Guid, m_H, kFieldPrivate), ORRERY_FIELD(Guid, m_I, kFieldPrivate),
    ORRERY_FIELD(Guid, m_J, kFieldPrivate), ORRERY_FIELD(Guid, m_K, kFieldPrivate)};
// op_Equality and op_Inequality are the metadata names of the == and != operators. The C++ methods
// bear those names themselves, so plain ORRERY_METHOD rows are enough and no separate name has to
// be given.
const MethodDefinition kGuidMethods[] = {ORRERY_METHOD(Guid, Parse), ORRERY_METHOD(Guid, op_Equality),
                                         ORRERY_METHOD(Guid, op_Inequality), ORRERY_METHOD(Guid, ToString)};
// Delegate holds what one call needs, an object and a method. MulticastDelegate adds the
// invocation list below, so a multicast object has all three fields.
const FieldDefinition kDelegateFields[] = {
    ORRERY_FIELD(Delegate, m_Target, kFieldPrivate),
    ORRERY_FIELD(Delegate, m_Method, kFieldPrivate),
};
// The row for MethodInfo makes Object its direct parent, as the row for System.Type does. The
// MemberInfo and MethodBase levels that .NET has in between are not part of this hierarchy, so a
// walk up the parents goes straight to Object.
const FieldDefinition kMethodInfoFields[] = {ORRERY_FIELD(MethodInfo, m_Method, kFieldPrivate)};
// SendOrPostCallback and UnhandledExceptionEventHandler derive from this class and list no fields
// of their own, so all their state is what Delegate and MulticastDelegate describe.
const FieldDefinition kMulticastDelegateFields[] = {ORRERY_FIELD(MulticastDelegate, m_InvocationList, kFieldPrivate)};

// Send, Post and CreateCopy are virtual, so a derived context can decide where and when a callback
// runs. The last two rows carry no virtual flag: they deal with which context is current, not with
// how one behaves.
const MethodDefinition kSynchronizationContextMethods[] = {
    ORRERY_METHOD(SynchronizationContext, Send, kVirtual),
    ORRERY_METHOD(SynchronizationContext, Post, kVirtual),
    ORRERY_METHOD(SynchronizationContext, CreateCopy, kVirtual),
    ORRERY_METHOD(SynchronizationContext, get_Current),
    ORRERY_METHOD(SynchronizationContext, SetSynchronizationContext),
};

// An interface row has just a signature, given as the template argument, and a name; no C++
// function is passed, because an interface has no body to call. The class that implements the
// interface lists methods of the same names in its own table, as CoroutineEnumerator does with
// MoveNext, get_Current and Reset. A change of name or signature here has to be made there too.
const MethodDefinition kEnumeratorInterfaceMethods[] = {
    InterfaceMethod<bool()>::Define("MoveNext"),
    InterfaceMethod<Object*()>::Define("get_Current"),
    InterfaceMethod<void()>::Define("Reset"),
};
const MethodDefinition kEnumerableInterfaceMethods[] = {InterfaceMethod<IEnumerator*()>::Define("GetEnumerator")};
const MethodDefinition kDisposableInterfaceMethods[] = {InterfaceMethod<void()>::Define("Dispose")};

// The class row sets kClassHasFinalizer beside kClassCoroutine, so an enumerator that is dropped
// halfway, without Dispose, can still be finalized when it is collected.
const FieldDefinition kCoroutineEnumeratorFields[] = {
    ORRERY_FIELD(CoroutineEnumerator, m_Current, kFieldPrivate),
    ORRERY_FIELD(CoroutineEnumerator, m_Frame, kFieldPrivate),
};
// The first three rows answer the methods of IEnumerator and the last one that of IDisposable. A
// method added to either interface table needs a row here as well, marked virtual like these,
// since callers reach it through the interface and not through this class.
const MethodDefinition kCoroutineEnumeratorMethods[] = {
    ORRERY_METHOD(CoroutineEnumerator, MoveNext, kVirtual),
    ORRERY_METHOD(CoroutineEnumerator, get_Current, kVirtual),
    ORRERY_METHOD(CoroutineEnumerator, Reset, kVirtual),
    ORRERY_METHOD(CoroutineEnumerator, Dispose, kVirtual),
};
// The entries are addresses of functions, not Class pointers. Nothing is looked up while the table
// is being initialized, so it can be built before the interface classes exist, and each one is
// resolved when the function is called.
const ClassResolver kCoroutineEnumeratorInterfaces[] = {&ClassOf<IEnumerator>, &ClassOf<IDisposable>};

// Inherited by the exception classes in kCoreClasses, whose rows do not repeat these fields.
// ArgumentException is the one that adds a field of its own.
const FieldDefinition kExceptionFields[] = {
    ORRERY_FIELD(Exception, m_Message, kFieldPrivate),
    ORRERY_FIELD(Exception, m_InnerException, kFieldPrivate),
    ORRERY_FIELD(Exception, m_StackTrace, kFieldPrivate),
    ORRERY_FIELD(Exception, m_HResult, kFieldPrivate),
};
// C++ does not allow taking the address of a constructor, so ordinary methods do that work and are
// registered in its place. The two named rows share the name .ctor and can be told apart only by
// their parameters. Their C++ names differ, so unlike the overloads of FileStream they need no
// cast.
const MethodDefinition kExceptionMethods[] = {
    ORRERY_CONSTRUCTOR(Exception, Construct),
    ORRERY_METHOD_NAMED(".ctor", &Exception::ConstructWithMessage, kConstructor),
    ORRERY_METHOD_NAMED(".ctor", &Exception::ConstructFromSerializationInfo, kConstructor),
    ORRERY_METHOD(Exception, get_Message),
    ORRERY_METHOD(Exception, get_StackTrace),
    ORRERY_METHOD(Exception, get_InnerException),
    ORRERY_METHOD(Exception, get_HResult),
    ORRERY_METHOD(Exception, ToString, kVirtual),
};
// In .NET a serialization constructor takes a SerializationInfo and a StreamingContext. The first
// is registered as a class and this one as a value type, so the two are laid out and passed
// differently.
const FieldDefinition kStreamingContextFields[] = {ORRERY_FIELD(StreamingContext, m_Additional, kFieldPrivate),
                                                   ORRERY_FIELD(StreamingContext, m_State, kFieldPrivate)};
// ORRERY_EXCEPTION has no place for fields, so this table is the reason ArgumentException has a
// full row in kCoreClasses. ArgumentNullException and ArgumentOutOfRangeException name it as their
// parent and inherit the field, so the short macro is enough for them.
const FieldDefinition kArgumentExceptionFields[] = {ORRERY_FIELD(ArgumentException, m_ParamName, kFieldPrivate)};

// Reflection over stack frames, the unhandled-exception event and console output.
const MethodDefinition kReflectionTypeMethods[] = {ORRERY_METHOD(ReflectionType, get_Name, kVirtual),
                                                   ORRERY_METHOD(ReflectionType, get_Namespace, kVirtual)};
const FieldDefinition kParameterInfoFields[] = {ORRERY_FIELD(ParameterInfo, m_ParameterType, kFieldPrivate)};
const MethodDefinition kParameterInfoMethods[] = {ORRERY_METHOD(ParameterInfo, get_ParameterType, kVirtual)};
// Together with the stack classes this leads from a trace to readable text: GetFrame gives a
// frame, GetMethod its method, get_DeclaringType and get_Name the qualified name, and
// GetParameters with get_ParameterType the types of the arguments.
const MethodDefinition kMethodInfoMethods[] = {ORRERY_METHOD(MethodInfo, get_Name, kVirtual),
                                               ORRERY_METHOD(MethodInfo, get_DeclaringType, kVirtual),
                                               ORRERY_METHOD(MethodInfo, GetParameters, kVirtual)};
// Delegate, MethodInfo and StackFrame each declare an m_Method of their own. The rows are bound to
// the class they name, so a change to one of these members does not affect the others.
const FieldDefinition kStackFrameFields[] = {ORRERY_FIELD(StackFrame, m_Method, kFieldPrivate),
                                             ORRERY_FIELD(StackFrame, m_FileName, kFieldPrivate),
                                             ORRERY_FIELD(StackFrame, m_LineNumber, kFieldPrivate)};
const MethodDefinition kStackFrameMethods[] = {ORRERY_METHOD(StackFrame, GetMethod, kVirtual),
                                               ORRERY_METHOD(StackFrame, GetFileName, kVirtual),
                                               ORRERY_METHOD(StackFrame, GetFileLineNumber, kVirtual)};
const FieldDefinition kStackTraceFields[] = {ORRERY_FIELD(StackTrace, m_Frames, kFieldPrivate)};
// As with Exception, Construct is an ordinary method that serves as the managed constructor. The
// getters are virtual, so a derived trace can supply its own frames.
const MethodDefinition kStackTraceMethods[] = {ORRERY_CONSTRUCTOR(StackTrace, Construct),
                                               ORRERY_METHOD(StackTrace, get_FrameCount, kVirtual),
                                               ORRERY_METHOD(StackTrace, GetFrame, kVirtual)};
// RaiseUnhandledException writes both fields directly after New, so the object is complete without
// a constructor row, and managed handlers read it through the two getters.
const FieldDefinition kUnhandledArgumentsFields[] = {ORRERY_FIELD(UnhandledExceptionEventArgs, m_Exception, kFieldPrivate),
                                                     ORRERY_FIELD(UnhandledExceptionEventArgs, m_IsTerminating, kFieldPrivate)};
const MethodDefinition kUnhandledArgumentsMethods[] = {ORRERY_METHOD(UnhandledExceptionEventArgs, get_ExceptionObject),
                                                       ORRERY_METHOD(UnhandledExceptionEventArgs, get_IsTerminating)};
// Null in this field means that there are no handlers, and RaiseUnhandledException then returns
// early.
const FieldDefinition kAppDomainFields[] = {ORRERY_FIELD(AppDomain, m_UnhandledException, kFieldPrivate)};
// Static fields are described against the nested Statics struct, not against the object, because
// they live in a separate block for the class. A class with such fields needs three things that
// agree: kFieldStatic on the row, .staticFields, and .staticSize set to the size of the struct.
// AppDomain::get_CurrentDomain casts the block to Statics, so a size that is too small would let
// it reach past the end.
const FieldDefinition kAppDomainStaticFields[] = {ORRERY_STATIC_FIELD(AppDomain::Statics, s_CurrentDomain, kFieldPrivate | kFieldStatic)};
// get_CurrentDomain is a static C++ function and the other two are instance methods, yet the same
// macro registers them: the kind is not stated in the row. The add_ and remove_ prefixes are the
// metadata names of an event's accessors.
const MethodDefinition kAppDomainMethods[] = {ORRERY_METHOD(AppDomain, get_CurrentDomain),
                                              ORRERY_METHOD(AppDomain, add_UnhandledException),
                                              ORRERY_METHOD(AppDomain, remove_UnhandledException)};
const FieldDefinition kEncodingStaticFields[] = {ORRERY_STATIC_FIELD(Encoding::Statics, s_UTF8, kFieldPrivate | kFieldStatic)};
// get_WebName is virtual because the name depends on the concrete encoding, whereas get_UTF8
// belongs to the abstract base and has nothing to override.
const MethodDefinition kEncodingMethods[] = {ORRERY_METHOD(Encoding, get_UTF8), ORRERY_METHOD(Encoding, get_WebName, kVirtual)};
const FieldDefinition kCultureFields[] = {ORRERY_FIELD(CultureInfo, m_Name, kFieldPrivate)};
// CultureInfo has both kinds of field: m_Name belongs to each culture object, s_Cultures to the
// class. Its row therefore sets .fields as well as .staticFields and .staticSize.
const FieldDefinition kCultureStaticFields[] = {ORRERY_STATIC_FIELD(CultureInfo::Statics, s_Cultures, kFieldPrivate | kFieldStatic)};
const MethodDefinition kCultureMethods[] = {ORRERY_METHOD(CultureInfo, GetCultureInfo), ORRERY_METHOD(CultureInfo, get_Name)};
const FieldDefinition kStringBuilderFields[] = {ORRERY_FIELD(StringBuilder, m_Chars, kFieldPrivate),
                                               ORRERY_FIELD(StringBuilder, m_Length, kFieldPrivate)};
// The Append overloads share one C++ name, so &StringBuilder::Append alone is ambiguous and each
// cast picks one by its parameter type. The managed name is also the same, which leaves the
// signature to tell them apart: with char16_t the value 65 is the character "A", with int32_t it
// is a number to be written as "65". A new overload needs its own cast and row.
const MethodDefinition kStringBuilderMethods[] = {
    ORRERY_METHOD(StringBuilder, get_Length),
    ORRERY_METHOD(StringBuilder, set_Length),
    ORRERY_METHOD_NAMED("Append", (static_cast<StringBuilder* (StringBuilder::*)(String*)>(&StringBuilder::Append))),
    ORRERY_METHOD_NAMED("Append", (static_cast<StringBuilder* (StringBuilder::*)(char16_t)>(&StringBuilder::Append))),
    ORRERY_METHOD_NAMED("Append", (static_cast<StringBuilder* (StringBuilder::*)(int32_t)>(&StringBuilder::Append))),
    ORRERY_METHOD_NAMED("Append", (static_cast<StringBuilder* (StringBuilder::*)(int64_t)>(&StringBuilder::Append))),
    ORRERY_METHOD(StringBuilder, Clear),
    ORRERY_METHOD(StringBuilder, ToString, kVirtual),
};
// Convert, Directory, GC and File are static classes, so their tables have no .ctor row and their
// class rows no instance fields.
const MethodDefinition kConvertMethods[] = {ORRERY_METHOD(Convert, ToBase64String), ORRERY_METHOD(Convert, FromBase64String)};
const MethodDefinition kDirectoryMethods[] = {ORRERY_METHOD(Directory, Exists), ORRERY_METHOD(Directory, CreateDirectory)};
const MethodDefinition kGCMethods[] = {ORRERY_METHOD(GC, Collect)};
const MethodDefinition kFileMethods[] = {ORRERY_METHOD(File, Exists), ORRERY_METHOD(File, Delete),
                                         ORRERY_METHOD(File, ReadAllText), ORRERY_METHOD(File, WriteAllText)};
// A descriptor is a native resource that freeing the managed object does not close. The class row
// sets kClassHasFinalizer, so a stream dropped without Close or Dispose can still be finalized.
const FieldDefinition kFileStreamFields[] = {ORRERY_FIELD(FileStream, m_Descriptor, kFieldPrivate)};
// Both constructors are C++ overloads named Construct, so each cast has to spell out the full
// parameter list. Changing a parameter in the class breaks the cast here at compile time, not at
// run time.
const MethodDefinition kFileStreamMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", (static_cast<void (FileStream::*)(String*, FileMode, FileAccess, FileShare)>(&FileStream::Construct)),
                        kConstructor),
    ORRERY_METHOD_NAMED(".ctor", (static_cast<void (FileStream::*)(String*, FileMode)>(&FileStream::Construct)), kConstructor),
    ORRERY_METHOD(FileStream, Write), ORRERY_METHOD(FileStream, Close), ORRERY_METHOD(FileStream, Dispose)};
const FieldDefinition kStringWriterFields[] = {ORRERY_FIELD(StringWriter, m_Builder, kFieldPrivate)};
const MethodDefinition kStringWriterMethods[] = {ORRERY_METHOD_NAMED(".ctor", &StringWriter::Construct, kConstructor),
                                                 ORRERY_METHOD(StringWriter, ToString, kVirtual)};
// Text can wait in the writer before it is passed on, which is why closing matters. StreamWriter's
// class row sets kClassHasFinalizer; StringWriter's does not.
const FieldDefinition kStreamWriterFields[] = {ORRERY_FIELD(StreamWriter, m_Encoding, kFieldPrivate),
                                               ORRERY_FIELD(StreamWriter, m_Buffer, kFieldPrivate),
                                               ORRERY_FIELD(StreamWriter, m_Used, kFieldPrivate)};
// The Write methods are not repeated here, because they are registered with the parent class
// TextWriter. Close has no row there, so a lookup by name finds it only from StreamWriter.
const MethodDefinition kStreamWriterMethods[] = {ORRERY_METHOD_NAMED(".ctor", &StreamWriter::Construct, kConstructor),
                                                 ORRERY_METHOD(StreamWriter, Close, kVirtual)};
const FieldDefinition kXmlSerializerFields[] = {ORRERY_FIELD(XmlSerializer, m_Type, kFieldPrivate)};
// In .NET a serializer is bound to one type when it is constructed. Both methods then work with
// that type, so a different type needs another XmlSerializer.
const MethodDefinition kXmlSerializerMethods[] = {ORRERY_METHOD_NAMED(".ctor", &XmlSerializer::Construct, kConstructor),
                                                  ORRERY_METHOD(XmlSerializer, Serialize),
                                                  ORRERY_METHOD(XmlSerializer, Deserialize)};
// XmlWriter is registered as abstract although it holds state of its own. Managed code gets one
// from Create, and there is no .ctor row.
const FieldDefinition kXmlWriterFields[] = {
    ORRERY_FIELD(XmlWriter, m_Output, kFieldPrivate), ORRERY_FIELD(XmlWriter, m_Open, kFieldPrivate),
    ORRERY_FIELD(XmlWriter, m_State, kFieldPrivate), ORRERY_FIELD(XmlWriter, m_BaseDepth, kFieldPrivate)};
// In .NET, WriteStartElement leaves an element open until the matching WriteEndElement, and its
// attributes must be written before any content. WriteElementString writes start tag, text and end
// tag in one call, so it needs no closing call.
const MethodDefinition kXmlWriterMethods[] = {
    ORRERY_METHOD(XmlWriter, Create),           ORRERY_METHOD(XmlWriter, WriteStartElement),
    ORRERY_METHOD(XmlWriter, WriteAttributeString), ORRERY_METHOD(XmlWriter, WriteString),
    ORRERY_METHOD(XmlWriter, WriteElementString), ORRERY_METHOD(XmlWriter, WriteEndElement),
    ORRERY_METHOD(XmlWriter, Flush)};
const MethodDefinition kTextReaderMethods[] = {ORRERY_METHOD(TextReader, ReadToEnd, kVirtual)};
const FieldDefinition kStringReaderFields[] = {ORRERY_FIELD(StringReader, m_Text, kFieldPrivate),
                                               ORRERY_FIELD(StringReader, m_Position, kFieldPrivate)};
// ReadToEnd has the same name and flags as in the table of TextReader, so a call made through the
// base class reaches this version.
const MethodDefinition kStringReaderMethods[] = {ORRERY_METHOD_NAMED(".ctor", &StringReader::Construct, kConstructor),
                                                 ORRERY_METHOD(StringReader, ReadToEnd, kVirtual)};
// XmlReader implements these three and repeats them at the end of its own table. They are the only
// rows there marked kVirtual, because the rest are called on the class itself.
const MethodDefinition kLineInfoMethods[] = {InterfaceMethod<bool()>::Define("HasLineInfo"),
                                             InterfaceMethod<int32_t()>::Define("get_LineNumber"),
                                             InterfaceMethod<int32_t()>::Define("get_LinePosition")};
const ClassResolver kXmlReaderInterfaces[] = {&ClassOf<IXmlLineInfo>};
// The whole state of the reader is in these fields of the managed object. As with XmlWriter, the
// class row says abstract and objects come from Create.
const FieldDefinition kXmlReaderFields[] = {
    ORRERY_FIELD(XmlReader, m_Text, kFieldPrivate),           ORRERY_FIELD(XmlReader, m_Position, kFieldPrivate),
    ORRERY_FIELD(XmlReader, m_Line, kFieldPrivate),           ORRERY_FIELD(XmlReader, m_LineStart, kFieldPrivate),
    ORRERY_FIELD(XmlReader, m_NodeType, kFieldPrivate),       ORRERY_FIELD(XmlReader, m_Name, kFieldPrivate),
    ORRERY_FIELD(XmlReader, m_Value, kFieldPrivate),          ORRERY_FIELD(XmlReader, m_IsEmpty, kFieldPrivate),
    ORRERY_FIELD(XmlReader, m_EndOfFile, kFieldPrivate),      ORRERY_FIELD(XmlReader, m_Depth, kFieldPrivate),
    ORRERY_FIELD(XmlReader, m_NodeLine, kFieldPrivate),       ORRERY_FIELD(XmlReader, m_NodeColumn, kFieldPrivate),
    ORRERY_FIELD(XmlReader, m_AttributeNames, kFieldPrivate), ORRERY_FIELD(XmlReader, m_AttributeValues, kFieldPrivate),
    ORRERY_FIELD(XmlReader, m_Open, kFieldPrivate)};
// IsStartElement exists with and without a name to compare, so both rows need a cast to choose the
// overload. The other methods have a single C++ form, and ORRERY_METHOD can take their address
// directly. Adding an overload to one of them makes its row ambiguous until it is written with a
// cast as well.
const MethodDefinition kXmlReaderMethods[] = {
    ORRERY_METHOD(XmlReader, Create),         ORRERY_METHOD(XmlReader, Read),
    ORRERY_METHOD(XmlReader, get_NodeType),   ORRERY_METHOD(XmlReader, get_Name),
    ORRERY_METHOD(XmlReader, get_LocalName),  ORRERY_METHOD(XmlReader, get_Value),
    ORRERY_METHOD(XmlReader, get_IsEmptyElement), ORRERY_METHOD(XmlReader, get_Depth),
    ORRERY_METHOD(XmlReader, get_EOF),        ORRERY_METHOD(XmlReader, GetAttribute),
    ORRERY_METHOD(XmlReader, MoveToContent),
    ORRERY_METHOD_NAMED("IsStartElement", static_cast<bool (XmlReader::*)()>(&XmlReader::IsStartElement)),
    ORRERY_METHOD_NAMED("IsStartElement", static_cast<bool (XmlReader::*)(String*)>(&XmlReader::IsStartElement)),
    ORRERY_METHOD(XmlReader, ReadStartElement), ORRERY_METHOD(XmlReader, ReadEndElement),
    ORRERY_METHOD(XmlReader, ReadElementContentAsString), ORRERY_METHOD(XmlReader, Skip),
    ORRERY_METHOD(XmlReader, HasLineInfo, kVirtual), ORRERY_METHOD(XmlReader, get_LineNumber, kVirtual),
    ORRERY_METHOD(XmlReader, get_LinePosition, kVirtual)};
// The signatures name XmlReader and XmlWriter, so a type that implements this interface reads and
// writes itself through the classes registered here. GetSchema needs XmlSchema as its return type,
// which is therefore a registered class even though it lists neither fields nor methods.
const MethodDefinition kXmlSerializableMethods[] = {InterfaceMethod<XmlSchema*()>::Define("GetSchema"),
                                                    InterfaceMethod<void(XmlReader*)>::Define("ReadXml"),
                                                    InterfaceMethod<void(XmlWriter*)>::Define("WriteXml")};
// Both Write overloads are virtual, so a derived writer can take single characters and whole
// strings in different ways. Each must be overridden by its own signature.
const MethodDefinition kTextWriterMethods[] = {
    ORRERY_METHOD_NAMED("Write", (static_cast<void (TextWriter::*)(char16_t)>(&TextWriter::Write)), kVirtual),
    ORRERY_METHOD_NAMED("Write", (static_cast<void (TextWriter::*)(String*)>(&TextWriter::Write)), kVirtual),
    ORRERY_METHOD(TextWriter, WriteLine, kVirtual),
    ORRERY_METHOD(TextWriter, get_Encoding, kVirtual),
};
// The writer is kept in a static slot, so SetOut replaces the output for the whole process and not
// for one caller.
const FieldDefinition kConsoleStaticFields[] = {ORRERY_STATIC_FIELD(Console::Statics, s_Out, kFieldPrivate | kFieldStatic)};
// Write has one form here, unlike in TextWriter, so it needs no cast. A second overload would turn
// both rows into ORRERY_METHOD_NAMED ones.
const MethodDefinition kConsoleMethods[] = {ORRERY_METHOD(Console, get_Out), ORRERY_METHOD(Console, SetOut),
                                            ORRERY_METHOD(Console, Write), ORRERY_METHOD(Console, WriteLine)};
// Only reading, seeking and the length are described for the base class. Write, Close and Dispose
// are registered with FileStream, so a lookup by name has to start from that class.
const MethodDefinition kStreamMethods[] = {
    ORRERY_METHOD(Stream, get_CanRead, kVirtual), ORRERY_METHOD(Stream, get_CanSeek, kVirtual),
    ORRERY_METHOD(Stream, Read, kVirtual),        ORRERY_METHOD(Stream, Seek, kVirtual),
    ORRERY_METHOD(Stream, get_Length, kVirtual),
};

// Order does not matter for parents: .parent is a function that is called later, so FileStream may
// come before Stream. Object and the interfaces have no parent. Object, String, Void and the
// primitives give slot and layout by hand, because they need a particular element-type code; void
// has no size in C++, so its layout is written out in full. List`1, Dictionary`2 and Queue`1 are
// open generic definitions, with the number of type parameters after the backtick, and are not
// usable list types themselves. The enum rows take their value field from the kEnumValueField
// template.
const ClassDefinition kCoreClasses[] = {
    {.namespaceName = "System", .name = "Object", .slot = &g_ClassSlot<Object>, .layout = LayoutOf<Object>(kTypeObject),
     .typeAttributes = kTypePublic | kTypeSerializable, .methods = kObjectMethods},
    {.namespaceName = "System", .name = "ValueType", ORRERY_CLASS(ValueType), .parent = &ClassOf<Object>, .typeAttributes = kAbstractType},
    {.namespaceName = "System", .name = "Enum", ORRERY_CLASS(Enum), .parent = &ClassOf<ValueType>, .typeAttributes = kAbstractType},
    {.namespaceName = "System", .name = "Void", .slot = &g_ClassSlot<void>, .layout = {kObjectHeaderSize, nullptr, kTypeVoid, kClassValueType},
     .parent = &ClassOf<ValueType>, .typeAttributes = kSealedType},
    ORRERY_PRIMITIVE(bool, "Boolean", kTypeBoolean),
    ORRERY_PRIMITIVE(char16_t, "Char", kTypeChar),
    ORRERY_PRIMITIVE(int8_t, "SByte", kTypeI1),
    ORRERY_PRIMITIVE(uint8_t, "Byte", kTypeU1),
    ORRERY_PRIMITIVE(int16_t, "Int16", kTypeI2),
    ORRERY_PRIMITIVE(uint16_t, "UInt16", kTypeU2),
    ORRERY_PRIMITIVE(int32_t, "Int32", kTypeI4),
    ORRERY_PRIMITIVE(uint32_t, "UInt32", kTypeU4),
    ORRERY_PRIMITIVE(int64_t, "Int64", kTypeI8),
    ORRERY_PRIMITIVE(uint64_t, "UInt64", kTypeU8),
    ORRERY_PRIMITIVE(float, "Single", kTypeR4),
    ORRERY_PRIMITIVE(double, "Double", kTypeR8),
    ORRERY_PRIMITIVE(void*, "IntPtr", kTypeIntPtr),
    {.namespaceName = "System", .name = "String", .slot = &g_ClassSlot<String>, .layout = LayoutOf<String>(kTypeString),
     .parent = &ClassOf<Object>, .typeAttributes = kSealedType},
    {.namespaceName = "System", .name = "Array", ORRERY_CLASS(Array), .parent = &ClassOf<Object>, .typeAttributes = kAbstractType},
    {.namespaceName = "System", .name = "Type", ORRERY_CLASS(ReflectionType), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kReflectionTypeFields, .methods = kReflectionTypeMethods},
    {.namespaceName = "System", .name = "DateTime", ORRERY_CLASS(DateTime), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSealedType, .fields = kDateTimeFields, .methods = kDateTimeMethods},
    {.namespaceName = "System", .name = "Guid", ORRERY_CLASS(Guid), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSealedType, .fields = kGuidFields, .methods = kGuidMethods},
    {.namespaceName = "System", .name = "Attribute", ORRERY_CLASS(Attribute), .parent = &ClassOf<Object>, .typeAttributes = kAbstractType},
    {.namespaceName = "System", .name = "AttributeUsageAttribute", ORRERY_CLASS(AttributeUsageAttribute),
     .parent = &ClassOf<Attribute>, .typeAttributes = kSealedType, .fields = kAttributeUsageFields},
    {.namespaceName = "System", .name = "ObsoleteAttribute", ORRERY_CLASS(ObsoleteAttribute), .parent = &ClassOf<Attribute>,
     .typeAttributes = kSealedType, .fields = kObsoleteFields},
    {.namespaceName = "System.Runtime.CompilerServices", .name = "FixedBufferAttribute", ORRERY_CLASS(FixedBufferAttribute),
     .parent = &ClassOf<Attribute>, .typeAttributes = kSealedType, .fields = kFixedBufferFields},
    {.namespaceName = "System", .name = "Delegate", ORRERY_CLASS(Delegate), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .fields = kDelegateFields},
    {.namespaceName = "System", .name = "MulticastDelegate", ORRERY_CLASS(MulticastDelegate), .parent = &ClassOf<Delegate>,
     .typeAttributes = kAbstractType, .fields = kMulticastDelegateFields},
    {.namespaceName = "System.Reflection", .name = "MethodInfo", ORRERY_CLASS(MethodInfo), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .fields = kMethodInfoFields, .methods = kMethodInfoMethods},
    {.namespaceName = "System.Threading", .name = "Thread", ORRERY_CLASS(ManagedThread), .parent = &ClassOf<Object>,
     .typeAttributes = kSealedType, .fields = kThreadFields},

    {.namespaceName = "System", .name = "IDisposable", ORRERY_CLASS(IDisposable), .typeAttributes = kInterfaceType,
     .methods = kDisposableInterfaceMethods},
    {.namespaceName = "System.Collections", .name = "IEnumerator", ORRERY_CLASS(IEnumerator), .typeAttributes = kInterfaceType,
     .methods = kEnumeratorInterfaceMethods},
    {.namespaceName = "System.Collections", .name = "IEnumerable", ORRERY_CLASS(IEnumerable), .typeAttributes = kInterfaceType,
     .methods = kEnumerableInterfaceMethods},
    {.namespaceName = "System.Collections", .name = "IList", ORRERY_CLASS(IList), .typeAttributes = kInterfaceType},
    {.namespaceName = "System.Collections", .name = "IDictionary", ORRERY_CLASS(IDictionary), .typeAttributes = kInterfaceType},
    {.namespaceName = "System.Collections", .name = "Hashtable", ORRERY_CLASS(Hashtable), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable},
    {.namespaceName = "System.Collections", .name = "ArrayList", ORRERY_CLASS(ArrayList), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable},
    {.namespaceName = "System.Collections", .name = "Stack", ORRERY_CLASS(Stack), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable},
    {.namespaceName = "System.Collections.Generic", .name = "List`1", ORRERY_CLASS(ListDefinition), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .flags = kClassGenericDefinition},
    {.namespaceName = "System.Collections.Generic", .name = "Dictionary`2", ORRERY_CLASS(DictionaryDefinition),
     .parent = &ClassOf<Object>, .typeAttributes = kTypePublic | kTypeSerializable, .flags = kClassGenericDefinition},
    {.namespaceName = "Orrery", .name = "CoroutineEnumerator", ORRERY_CLASS(CoroutineEnumerator), .parent = &ClassOf<Object>,
     .typeAttributes = kTypeSealed, .flags = kClassHasFinalizer | kClassCoroutine, .fields = kCoroutineEnumeratorFields,
     .methods = kCoroutineEnumeratorMethods, .interfaces = kCoroutineEnumeratorInterfaces},

    {.namespaceName = "System.Collections.Generic", .name = "Queue`1", ORRERY_CLASS(QueueDefinition), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .flags = kClassGenericDefinition},
    {.namespaceName = "System.Threading", .name = "Monitor", ORRERY_CLASS(Monitor), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeAbstract | kTypeSealed},
    {.namespaceName = "System.Threading", .name = "SendOrPostCallback", ORRERY_CLASS(SendOrPostCallback),
     .parent = &ClassOf<MulticastDelegate>, .typeAttributes = kSealedType},
    {.namespaceName = "System.Threading", .name = "ManualResetEvent", ORRERY_CLASS(ManualResetEvent), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSealed},
    {.namespaceName = "System.Threading", .name = "SynchronizationContext", ORRERY_CLASS(SynchronizationContext),
     .parent = &ClassOf<Object>, .typeAttributes = kTypePublic, .methods = kSynchronizationContextMethods},

    {.namespaceName = "System.Runtime.Serialization", .name = "SerializationInfo", ORRERY_CLASS(SerializationInfo),
     .parent = &ClassOf<Object>, .typeAttributes = kSealedType},
    {.namespaceName = "System.Runtime.Serialization", .name = "StreamingContext", ORRERY_CLASS(StreamingContext),
     .parent = &ClassOf<ValueType>, .typeAttributes = kSealedType, .fields = kStreamingContextFields},
    {.namespaceName = "System", .name = "Exception", ORRERY_CLASS(Exception), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kExceptionFields, .methods = kExceptionMethods},
    ORRERY_EXCEPTION("System", SystemException, Exception),
    {.namespaceName = "System", .name = "ArgumentException", ORRERY_CLASS(ArgumentException), .parent = &ClassOf<SystemException>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kArgumentExceptionFields},
    ORRERY_EXCEPTION("System", ArgumentNullException, ArgumentException),
    ORRERY_EXCEPTION("System", ArgumentOutOfRangeException, ArgumentException),
    ORRERY_EXCEPTION("System", ArithmeticException, SystemException),
    ORRERY_EXCEPTION("System", OverflowException, ArithmeticException),
    ORRERY_EXCEPTION("System", IndexOutOfRangeException, SystemException),
    ORRERY_EXCEPTION("System", InvalidCastException, SystemException),
    ORRERY_EXCEPTION("System", InvalidOperationException, SystemException),
    ORRERY_EXCEPTION("System", NotSupportedException, SystemException),
    ORRERY_EXCEPTION("System", NotImplementedException, SystemException),
    ORRERY_EXCEPTION("System", NullReferenceException, SystemException),
    ORRERY_EXCEPTION("System", OutOfMemoryException, SystemException),
    ORRERY_EXCEPTION("System", MissingMemberException, SystemException),
    ORRERY_EXCEPTION("System", MissingMethodException, MissingMemberException),
    ORRERY_EXCEPTION("System.Collections.Generic", KeyNotFoundException, SystemException),
    ORRERY_EXCEPTION("System", FormatException, SystemException),
    ORRERY_EXCEPTION("System", UriFormatException, FormatException),

    {.namespaceName = "System.Reflection", .name = "ParameterInfo", ORRERY_CLASS(ParameterInfo), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kParameterInfoFields, .methods = kParameterInfoMethods},
    {.namespaceName = "System.Diagnostics", .name = "StackFrame", ORRERY_CLASS(StackFrame), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kStackFrameFields, .methods = kStackFrameMethods},
    {.namespaceName = "System.Diagnostics", .name = "StackTrace", ORRERY_CLASS(StackTrace), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kStackTraceFields, .methods = kStackTraceMethods},
    {.namespaceName = "System", .name = "UnhandledExceptionEventArgs", ORRERY_CLASS(UnhandledExceptionEventArgs),
     .parent = &ClassOf<Object>, .typeAttributes = kTypePublic | kTypeSerializable, .fields = kUnhandledArgumentsFields,
     .methods = kUnhandledArgumentsMethods},
    {.namespaceName = "System", .name = "UnhandledExceptionEventHandler", ORRERY_CLASS(UnhandledExceptionEventHandler),
     .parent = &ClassOf<MulticastDelegate>, .typeAttributes = kSealedType},
    {.namespaceName = "System", .name = "AppDomain", ORRERY_CLASS(AppDomain), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kAppDomainFields, .methods = kAppDomainMethods,
     .staticSize = sizeof(AppDomain::Statics), .staticFields = kAppDomainStaticFields},
    {.namespaceName = "System.Text", .name = "Encoding", ORRERY_CLASS(Encoding), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .methods = kEncodingMethods, .staticSize = sizeof(Encoding::Statics),
     .staticFields = kEncodingStaticFields},
    {.namespaceName = "System.Text", .name = "UTF8Encoding", ORRERY_CLASS(UTF8Encoding), .parent = &ClassOf<Encoding>,
     .typeAttributes = kTypePublic | kTypeSerializable},
    {.namespaceName = "System", .name = "Convert", ORRERY_CLASS(Convert), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeAbstract | kTypeSealed, .methods = kConvertMethods},
    ORRERY_EXCEPTION("System.IO", IOException, SystemException),
    {.namespaceName = "System.IO", .name = "Directory", ORRERY_CLASS(Directory), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeAbstract | kTypeSealed, .methods = kDirectoryMethods},
    {.namespaceName = "System", .name = "GC", ORRERY_CLASS(GC), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeAbstract | kTypeSealed, .methods = kGCMethods},
    {.namespaceName = "System.IO", .name = "File", ORRERY_CLASS(File), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeAbstract | kTypeSealed, .methods = kFileMethods},
    {.namespaceName = "System.IO", .name = "FileMode", ORRERY_CLASS(FileMode), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<FileMode>},
    {.namespaceName = "System.IO", .name = "FileAccess", ORRERY_CLASS(FileAccess), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<FileAccess>},
    {.namespaceName = "System.IO", .name = "FileShare", ORRERY_CLASS(FileShare), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<FileShare>},
    {.namespaceName = "System.IO", .name = "FileStream", ORRERY_CLASS(FileStream), .parent = &ClassOf<Stream>,
     .flags = kClassHasFinalizer, .fields = kFileStreamFields, .methods = kFileStreamMethods},
    {.namespaceName = "System.IO", .name = "StringWriter", ORRERY_CLASS(StringWriter), .parent = &ClassOf<TextWriter>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kStringWriterFields, .methods = kStringWriterMethods},
    {.namespaceName = "System.IO", .name = "StreamWriter", ORRERY_CLASS(StreamWriter), .parent = &ClassOf<TextWriter>,
     .typeAttributes = kTypePublic | kTypeSerializable, .flags = kClassHasFinalizer, .fields = kStreamWriterFields,
     .methods = kStreamWriterMethods},
    {.namespaceName = "System.Xml.Serialization", .name = "XmlSerializer", ORRERY_CLASS(XmlSerializer),
     .parent = &ClassOf<Object>, .typeAttributes = kTypePublic, .fields = kXmlSerializerFields,
     .methods = kXmlSerializerMethods},
    ORRERY_EXCEPTION("System.Xml", XmlException, SystemException),
    {.namespaceName = "System.Xml", .name = "XmlNodeType", ORRERY_CLASS(XmlNodeType), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<XmlNodeType>},
    {.namespaceName = "System.Xml.Schema", .name = "XmlSchema", ORRERY_CLASS(XmlSchema), .parent = &ClassOf<Object>},
    {.namespaceName = "System.Xml", .name = "XmlWriter", ORRERY_CLASS(XmlWriter), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .fields = kXmlWriterFields, .methods = kXmlWriterMethods},
    {.namespaceName = "System.IO", .name = "TextReader", ORRERY_CLASS(TextReader), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .methods = kTextReaderMethods},
    {.namespaceName = "System.IO", .name = "StringReader", ORRERY_CLASS(StringReader), .parent = &ClassOf<TextReader>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kStringReaderFields, .methods = kStringReaderMethods},
    {.namespaceName = "System.Xml", .name = "IXmlLineInfo", ORRERY_CLASS(IXmlLineInfo), .typeAttributes = kInterfaceType,
     .methods = kLineInfoMethods},
    {.namespaceName = "System.Xml", .name = "XmlReader", ORRERY_CLASS(XmlReader), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .fields = kXmlReaderFields, .methods = kXmlReaderMethods,
     .interfaces = kXmlReaderInterfaces},
    {.namespaceName = "System.Xml.Serialization", .name = "IXmlSerializable", ORRERY_CLASS(IXmlSerializable),
     .typeAttributes = kInterfaceType, .methods = kXmlSerializableMethods},
    {.namespaceName = "System.Globalization", .name = "CultureInfo", ORRERY_CLASS(CultureInfo), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kCultureFields, .methods = kCultureMethods,
     .staticSize = sizeof(CultureInfo::Statics), .staticFields = kCultureStaticFields},
    {.namespaceName = "System.Text", .name = "StringBuilder", ORRERY_CLASS(StringBuilder), .parent = &ClassOf<Object>,
     .typeAttributes = kSealedType, .fields = kStringBuilderFields, .methods = kStringBuilderMethods},
    {.namespaceName = "System.IO", .name = "TextWriter", ORRERY_CLASS(TextWriter), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .methods = kTextWriterMethods},
    {.namespaceName = "System.IO", .name = "SeekOrigin", ORRERY_CLASS(SeekOrigin), .parent = &ClassOf<Enum>,
     .typeAttributes = kTypePublic | kTypeSealed, .fields = kEnumValueField<SeekOrigin>},
    {.namespaceName = "System.IO", .name = "Stream", ORRERY_CLASS(Stream), .parent = &ClassOf<Object>,
     .typeAttributes = kAbstractType, .methods = kStreamMethods},
    {.namespaceName = "System", .name = "Console", ORRERY_CLASS(Console), .parent = &ClassOf<Object>,
     .typeAttributes = kTypePublic | kTypeAbstract | kTypeSealed, .methods = kConsoleMethods,
     .staticSize = sizeof(Console::Statics), .staticFields = kConsoleStaticFields},
};
}

// A const object at namespace scope has internal linkage in C++ by default. This declaration gives
// it external linkage, so other source files can refer to it; without it they would fail to link.
extern const AssemblyDefinition kCoreLibraryAssembly;
// The tables above are in an unnamed namespace, so this object is the way to them from outside. It
// refers to kCoreClasses, whose static lifetime keeps the rows valid for the whole run.
const AssemblyDefinition kCoreLibraryAssembly{"mscorlib", kCoreClasses};
}
