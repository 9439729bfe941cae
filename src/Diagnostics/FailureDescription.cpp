/*
 * Turns a captured exception into text by rethrowing it and catching it by type, one level for
 * each nested failure, then joining the levels outermost first. An exception pointer carries no
 * stack, so a caller that wants one passes it to Of as text, for instance from CurrentStack. Type
 * names and stack frames go through the same demangler.
 */
#include "Diagnostics/FailureDescription.h"

#include "Foundation/InvalidOperationException.h"

#include <QStringList>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace velmor {

namespace {

QString Demangle(const char* name)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. On failure the
    // name is returned as it came in.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : name);
}

struct Level
{
    QString Type;
    QString Message;
};

// Describes the failure and appends the failures nested in it, outermost first.
void Describe(std::exception_ptr failure, std::vector<Level>& levels)
{
    // Rethrowing is the way to reach the object behind the pointer. The pointer must not be null
    // here; Of checks that first, and the recursive calls test nested_ptr.
    try {
        std::rethrow_exception(failure);
    } catch (const VelmorException& velmorFailure) {
        levels.push_back({Demangle(typeid(velmorFailure).name()), velmorFailure.Message()});
        // The caught type need not derive from std::nested_exception, so the cast looks for it in
        // the object's dynamic type. nested_ptr is null when the object was created while no
        // exception was being handled, which ends the chain.
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&velmorFailure); nested && nested->nested_ptr())
            Describe(nested->nested_ptr(), levels);
    } catch (const std::exception& standardFailure) {
        levels.push_back({Demangle(typeid(standardFailure).name()), QString::fromUtf8(standardFailure.what())});
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&standardFailure); nested && nested->nested_ptr())
            Describe(nested->nested_ptr(), levels);
    } catch (...) {
        // This handler has no object to inspect, so the type comes from the C++ runtime: throwing
        // 42 gives "A non-exception was thrown: int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        const QString typeName = type ? Demangle(type->name()) : QStringLiteral("unknown");
        levels.push_back({Demangle(typeid(InvalidOperationException).name()),
                          QStringLiteral("A non-exception was thrown: ") + typeName});
    }
}

// "binary(mangled+0x1f) [0x…]" → "binary(demangled+0x1f) [0x…]".
QString DemangleFrame(const char* frame)
{
    const QString text = QString::fromUtf8(frame);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    // A frame without a symbol name stays as it is: in "app(+0x1f)" the parenthesis is at 3 and
    // the plus at 4, so nothing lies between them. A missing plus gives -1 and also ends here.
    if (open < 0 || plus <= open + 1)
        return text;
    return text.left(open + 1) + Demangle(text.mid(open + 1, plus - open - 1).toUtf8().constData()) + text.mid(plus);
}

} // namespace

FailureDescription FailureDescription::Of(std::exception_ptr failure, const QString& stack)
{
    std::vector<Level> levels;
    // Either branch leaves at least one level, which the front() calls below rely on.
    if (failure)
        Describe(failure, levels);
    else
        levels.push_back({Demangle(typeid(InvalidOperationException).name()), QStringLiteral("The program ended without an exception.")});
    QString details = levels.front().Type + QStringLiteral(": ") + levels.front().Message;
    for (size_t index = 1; index < levels.size(); ++index)
        details += QStringLiteral("\n ---> ") + levels[index].Type + QStringLiteral(": ") + levels[index].Message;
    if (!stack.isEmpty())
        details += QLatin1Char('\n') + stack;
    return {levels.front().Type, levels.front().Message, details};
}

QString FailureDescription::CurrentStack()
{
    // Deeper stacks are cut to the 64 innermost frames.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    // The pointer array and its strings are one allocation, so a single free releases both. A null
    // result yields an empty text, which Of treats as no stack.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    if (!symbols)
        return {};
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines.append(QStringLiteral("   at ") + DemangleFrame(symbols.get()[index]));
    return lines.join(QLatin1Char('\n'));
}

} // namespace velmor
