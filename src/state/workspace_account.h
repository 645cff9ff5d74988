// The signed-in account as the store holds it: who it is, the features the server turned on for
// it and the GIF key READY brought.
#pragma once

#include "api/models/me.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Workspace;

class Account : public QObject
{
    Q_OBJECT

public:
    Account(Workspace &root, Me me);

    const Me &me() const { return m_me; }
    const QSet<QString> &features() const { return m_features; }
    bool hasFeature(QStringView name) const;
    bool partnersOn() const;
    bool feedbackOn() const;
    bool showcaseOn() const;
    bool firstStepsOn() const;
    bool reviewsOn() const;
    const std::optional<QString> &gifKey() const { return m_gifKey; }

    // Takes the account the server answered with and notifies.
    void take(Me me);
    // READY's account, features and GIF key; does not notify.
    void apply(Me me, QSet<QString> features, std::optional<QString> gifKey);

private:
    Workspace &m_root;
    Me m_me;
    QSet<QString> m_features;
    std::optional<QString> m_gifKey;
};
