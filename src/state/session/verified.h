// What a sign-in step ends in: signed in, or what the next screen must ask the user for.
#pragma once

#include <QString>

#include <variant>

namespace tarvolin {

// The token is stored and the account is known.
struct SignedIn
{
};

// No account yet: the profile step creates one. The texts prefill it ("" when the server gave none).
struct NeedsProfile
{
    QString signupToken;
    QString name;
    QString username;
    QString email;
};

// A Discord sign-in whose e-mail already has an account: the code e-mailed there links the two.
struct LinkDiscord
{
    QString email;
    QString linkTicket;
};

using Verified = std::variant<SignedIn, NeedsProfile, LinkDiscord>;

} // namespace tarvolin
