#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QVariantMap>

#include <functional>

// A list read when it drops down (the terms, the states).
class ComboCarregaAoAbrir : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> abrindo;
    void showPopup() override
    {
        if (abrindo)
            abrindo();
        QComboBox::showPopup();
    }
};

// The field's exit runs when the user leaves it changed, not on every focus loss.
template <class Dono, class Saida>
void ligaSaidaAlterado(Dono *dono, QLineEdit *campo, Saida saida)
{
    QObject::connect(campo, &QLineEdit::editingFinished, dono, [dono, campo, saida] {
        if (campo->isModified()) {
            campo->setModified(false);
            (dono->*saida)();
        }
    });
}

// A field of the order list's row, whatever case its statement gave it.
QVariant campoDaLinha(const QVariantMap &linha, const QString &nome);
QString textoDaLinha(const QVariantMap &linha, const QString &nome);
