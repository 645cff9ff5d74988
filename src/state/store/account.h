// The signed-in account as the store holds it: who it is, the features the server turned on for
// it and the GIF key READY brought.
#pragma once

#include "api/models/me.h"
#include "api/models/wire_enums.h"

#include <QObject>
#include <QString>

#include <optional>
#include <set>

namespace tarvolin {

class Workspace;

class Account : public QObject
{
    Q_OBJECT

public:
    Account(Workspace &root, Me me);

    const Me &me() const { return m_me; }
    const std::set<Feature> &features() const { return m_features; }
    bool hasFeature(Feature feature) const { return m_features.contains(feature); }
    bool partnersOn() const;
    bool feedbackOn() const;
    bool showcaseOn() const;
    bool firstStepsOn() const;
    bool reviewsOn() const;
    const std::optional<QString> &gifKey() const { return m_gifKey; }

    // Takes the account the server answered with and notifies.
    void take(Me me);
    // READY's account, features and GIF key; tells `changed` only, the root being told by READY.
    void apply(Me me, std::set<Feature> features, std::optional<QString> gifKey);

Q_SIGNALS:
    // The account's name, picture, status or features may have changed.
    void changed();

private:
    Workspace &m_root;
    Me m_me;
    std::set<Feature> m_features;
    std::optional<QString> m_gifKey;
};

} // namespace tarvolin
