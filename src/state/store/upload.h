// A file the composer queued for a message. Copies share one record, so the slot id that a
// delivery sets is seen by every holder and a later try does not upload the file again.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolin {

class Upload
{
public:
    Upload(QString filename, QByteArray bytes)
        : m_data(std::make_shared<Data>(Data{std::move(filename), std::move(bytes), std::nullopt}))
    {
    }

    const QString &filename() const { return m_data->filename; }
    const QByteArray &bytes() const { return m_data->bytes; }
    // The server's attachment slot; none until one was made for this file.
    const std::optional<QString> &id() const { return m_data->id; }
    void setId(QString id) { m_data->id = std::move(id); }

private:
    struct Data
    {
        QString filename;
        QByteArray bytes;
        std::optional<QString> id;
    };
    std::shared_ptr<Data> m_data;
};

} // namespace tarvolin
