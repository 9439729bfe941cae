#pragma once

namespace velmor {

// Whether the credential look-ups made for one call may open an interactive sign-in.
//
// Coroutines have no flow-local storage, so the choice travels explicitly: every
// operation that may reach a hosting service takes a `SignInPrompts` just before its stop
// token and hands it on unchanged to the calls it makes, down to the credential request
// (interactive exactly when not `Suppressed()`). A flow that must not prompt passes
// `SignInPrompts::Suppress()`; since the value is a parameter, it holds across every
// co_await of that flow, a nested suppression cannot end an outer one, and other flows
// are never affected. A provider that finds no credential under suppression fails with
// `PullRequestProviderErrorKind::SignInRequired`.
class SignInPrompts
{
public:
    // Prompts allowed: the default for work the user started.
    constexpr SignInPrompts() = default;

    static constexpr SignInPrompts Suppress() { return SignInPrompts(true); }

    constexpr bool Suppressed() const { return m_suppressed; }

    bool operator==(const SignInPrompts&) const = default;

private:
    constexpr explicit SignInPrompts(bool suppressed)
        : m_suppressed(suppressed)
    {
    }

    bool m_suppressed = false;
};

} // namespace velmor
