#pragma once

#include <QObject>
#include <QString>

// The system's reversible text cipher: a keyed XOR over the reversed text, with
// a hexadecimal rendering. The distributor's server keeps passwords in the same
// hexadecimal form, so the algorithm must stay bit-exact.
class TCriptografa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString CriptoBin READ CriptoBin WRITE setCriptoBin)
    Q_PROPERTY(QString CriptoHex READ CriptoHex WRITE setCriptoHex)

public:
    explicit TCriptografa(QObject *parent = nullptr);

    QString Key() const { return FKey; }
    QString Text() const { return FText; }
    QString CriptoBin() const { return FCriptoBin; }
    QString CriptoHex() const { return FCriptoHex; }

    // A new key empties the three texts; the same key changes nothing.
    // An empty key is refused with ErroSistema.
    void setKey(const QString &value);
    void setText(const QString &value);
    void setCriptoBin(const QString &value);
    void setCriptoHex(const QString &value);

    // Conversions under the current key; they leave the object's texts alone.
    QString TextToCriptoBin(const QString &sText) const;
    QString CriptoBinToText(const QString &sText) const;
    QString TextToCriptoHex(const QString &sText) const;
    QString CriptoHexToText(const QString &sText) const;

private:
    char16_t keyByte(qsizetype position) const;
    void exigeChave() const;

    QString FKey;
    QString FText;
    QString FCriptoBin;
    QString FCriptoHex;
};
