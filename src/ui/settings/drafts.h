// Drafts: the pending values of one settings page and the function that stores each of them;
// the controls of the page reach them as its PendingEdits. A key is pending exactly while its
// last reported value differs from the stored one; keys keep the order in which they first
// became pending, and saving runs their savers in that order, one after another.
#pragma once

#include "ui/common/pending_edits.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

namespace tarvolin {

class Drafts : public PendingEdits
{
    Q_OBJECT

public:
    explicit Drafts(QObject *parent = nullptr);

    bool dirty() const { return !m_order.isEmpty(); }
    bool isPending(const QString &key) const { return m_entries.contains(key); }
    // The pending keys in saving order.
    const QList<QString> &keys() const { return m_order; }
    // The pending value of `key`, else `stored`.
    QVariant of(const QString &key, const QVariant &stored) const override;
    // Records `value` with the saver that stores it, or forgets the key when `value` equals
    // `stored`; notifies either way.
    void set(const QString &key, const QVariant &value, Saver save, const QVariant &stored) override;
    // Runs the savers in order; a failure stops there, keeps the failed and later keys and passes
    // on. A key reported anew while its saver ran stays pending with the newer value.
    QCoro::Task<> save();
    // Forgets everything and notifies.
    void reset();

    // The drafts of the nearest page around `context`; none outside any page.
    static Drafts *maybeOf(const QWidget *context);

Q_SIGNALS:
    void changed();

private:
    struct Entry
    {
        QVariant value;
        Saver saver;
        quint64 version = 0;   // counts the reports, so a save can tell a newer one
    };

    QList<QString> m_order;
    QHash<QString, Entry> m_entries;
    quint64 m_reports = 0;
};

} // namespace tarvolin
