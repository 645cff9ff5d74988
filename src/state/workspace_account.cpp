/*
 * Answers feature checks by exact, case-sensitive lookup in a set that apply replaces whole, while
 * take swaps just the account, so the features and the GIF key survive it.
 */
#include "state/workspace_account.h"

#include "state/workspace.h"

Account::Account(Workspace &root, Me me) : m_root(root), m_me(std::move(me)) {}

bool Account::hasFeature(QStringView name) const
{
    return m_features.contains(name.toString());
}

bool Account::partnersOn() const
{
    return hasFeature(u"partners");
}

bool Account::feedbackOn() const
{
    return hasFeature(u"feedback");
}

bool Account::showcaseOn() const
{
    return hasFeature(u"showcase");
}

bool Account::firstStepsOn() const
{
    return hasFeature(u"first_steps");
}

bool Account::reviewsOn() const
{
    return hasFeature(u"test_comments");
}

void Account::take(Me me)
{
    m_me = std::move(me);
    // The swap comes first, so listeners read the new account.
    m_root.notifyListeners();
}

void Account::apply(Me me, QSet<QString> features, std::optional<QString> gifKey)
{
    m_me = std::move(me);
    m_features = std::move(features);
    m_gifKey = std::move(gifKey);
}
