// Writes compact JSON text with its keys in the order they are written, for the bodies whose key
// order is fixed (a QJsonObject sorts its keys).
#pragma once

#include <QByteArray>
#include <QStringView>

#include <string_view>

class JsonWriter
{
public:
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginList();
    JsonWriter &endList();
    // The key of the next value inside an object.
    JsonWriter &key(std::string_view name);
    JsonWriter &text(QStringView value);
    JsonWriter &flag(bool value);

    // The text written so far; the writer is empty afterwards.
    QByteArray take();

private:
    void separate();
    void quoted(QByteArrayView utf8);

    QByteArray m_out;
};
