// Drafts: the pending values of one settings page and the function that stores each of them.
// A key is pending exactly while its last reported value differs from the stored one; keys keep
// the order in which they first became pending, and saving runs their savers in that order, one
// after another.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class Drafts : public QObject
{
    Q_OBJECT

public:
    using Saver = std::function<QCoro::Task<>()>;

    explicit Drafts(QObject *parent = nullptr);

    bool dirty() const { return !m_order.isEmpty(); }
    bool isPending(const QString &key) const { return m_entries.contains(key); }
    // The pending keys in saving order.
    const QList<QString> &keys() const { return m_order; }
    // The pending value of `key`, else `stored`.
    QVariant of(const QString &key, const QVariant &stored) const;
    // Records `value` with the saver that stores it, or forgets the key when `value` equals
    // `stored`; notifies either way.
    void set(const QString &key, const QVariant &value, Saver save, const QVariant &stored);
    // Runs the savers in order; a failure stops there, keeps the failed and later keys and passes
    // on. A key reported anew while its saver ran stays pending with the newer value.
    QCoro::Task<> save();
    // Forgets everything and notifies.
    void reset();

    // The drafts of the nearest page around `context`; none outside any page.
    static Drafts *maybeOf(const QWidget *context);

    // What a control shows: the pending value of `key` in the page around it, else `stored`.
    template<typename T>
    static T shown(const QWidget *context, const QString &key, const T &stored)
    {
        const Drafts *drafts = maybeOf(context);
        if (!drafts)
            return stored;
        const QVariant value = drafts->of(key, QVariant::fromValue(stored));
        return value.canConvert<T>() ? value.value<T>() : stored;
    }

    // Reports an edit. Inside a page it waits there for Save; outside any page it is stored at
    // once, and a failure shows as a 4-second message.
    template<typename T>
    static void change(QWidget *context, const QString &key, const T &value,
                       std::function<QCoro::Task<>(T)> save, const T &stored)
    {
        Saver saver = [save, value]() { return save(value); };
        if (Drafts *drafts = maybeOf(context)) {
            drafts->set(key, QVariant::fromValue(value), std::move(saver), QVariant::fromValue(stored));
            return;
        }
        storeAtOnce(context, std::move(saver));
    }

Q_SIGNALS:
    void changed();

private:
    struct Entry
    {
        QVariant value;
        Saver saver;
        quint64 version = 0;   // counts the reports, so a save can tell a newer one
    };

    static void storeAtOnce(QWidget *context, Saver saver);

    QList<QString> m_order;
    QHash<QString, Entry> m_entries;
    quint64 m_reports = 0;
};
