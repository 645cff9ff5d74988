/*
 * Holds the signed-in account and replaces it whole, alone with take() or together with features
 * and GIF key at READY; values are stored before changed goes out, so listeners read the new ones.
 */
#include "state/store/account.h"

#include "state/store/workspace.h"

namespace tarvolin {

Account::Account(Workspace &root, Me me) : m_root(root), m_me(std::move(me)) {}

bool Account::partnersOn() const
{
    return hasFeature(Feature::Partners);
}

bool Account::feedbackOn() const
{
    return hasFeature(Feature::Feedback);
}

bool Account::showcaseOn() const
{
    return hasFeature(Feature::Showcase);
}

bool Account::firstStepsOn() const
{
    return hasFeature(Feature::FirstSteps);
}

bool Account::reviewsOn() const
{
    return hasFeature(Feature::TestComments);
}

void Account::take(Me me)
{
    // Features and GIF key stay as the last apply() left them.
    m_me = std::move(me);
    Q_EMIT changed();
    m_root.notifyListeners();
}

void Account::apply(Me me, std::set<Feature> features, std::optional<QString> gifKey)
{
    m_me = std::move(me);
    m_features = std::move(features);
    m_gifKey = std::move(gifKey);
    Q_EMIT changed();
}

} // namespace tarvolin
