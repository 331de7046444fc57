/*
 * Sends each message down one of three paths: a recorder, standard error or a message box. The
 * message functions all end in mostra, which asks registra first, so an installed Gravador wins
 * even in the non-interactive mode. Only a confirmation can bring back true.
 */
#include "common/Mensagens.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <cstdio>

namespace Mensagens {

// Declared outside the unnamed namespace to match the friend named in Gravador, and ahead of
// mostra, which calls it.
bool registra(Tipo tipo, const QString &texto, bool *resposta);

namespace {
Gravador *gravadorAtual = nullptr;
bool naoInterativo = false;

QString tituloPara(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Informacao:
        return QStringLiteral("Informação");
    case Tipo::Aviso:
        return QStringLiteral("Aviso");
    case Tipo::Erro:
        return QStringLiteral("Erro");
    case Tipo::Confirmacao:
        return QStringLiteral("Confirmação");
    }
    return {};
}

bool mostra(Tipo tipo, const QString &texto)
{
    bool resposta = false;
    if (registra(tipo, texto, &resposta))
        return resposta;

    // Message boxes need a QApplication; with a plain QCoreApplication or none, the text is
    // printed even when the mode is off.
    if (naoInterativo || !qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const QByteArray linha = (nomeTipo(tipo) + QStringLiteral(": ") + texto + '\n').toUtf8();
        std::fwrite(linha.constData(), 1, static_cast<size_t>(linha.size()), stderr);
        std::fflush(stderr);
        return false;
    }

    QWidget *pai = QApplication::activeWindow();
    switch (tipo) {
    case Tipo::Informacao:
        QMessageBox::information(pai, tituloPara(tipo), texto);
        return false;
    case Tipo::Aviso:
        QMessageBox::warning(pai, tituloPara(tipo), texto);
        return false;
    case Tipo::Erro:
        QMessageBox::critical(pai, tituloPara(tipo), texto);
        return false;
    case Tipo::Confirmacao: {
        QMessageBox caixa(QMessageBox::Question, tituloPara(tipo), texto, QMessageBox::NoButton, pai);
        QPushButton *sim = caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        caixa.exec();
        // Leaving the box any other way counts as No.
        return caixa.clickedButton() == sim;
    }
    }
    return false;
}
} // namespace

bool registra(Tipo tipo, const QString &texto, bool *resposta)
{
    if (!gravadorAtual)
        return false;
    gravadorAtual->m_registros.append({tipo, texto});
    // Scripted answers are used up in order: after one responde(true) with the default false, the
    // first confirmation gets true, the next false. Other types leave *resposta untouched.
    if (tipo == Tipo::Confirmacao) {
        *resposta = gravadorAtual->m_respostas.isEmpty() ? gravadorAtual->m_respostaPadrao
                                                         : gravadorAtual->m_respostas.takeFirst();
    }
    return true;
}

QString nomeTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Informacao:
        return QStringLiteral("INFORMACAO");
    case Tipo::Aviso:
        return QStringLiteral("AVISO");
    case Tipo::Erro:
        return QStringLiteral("ERRO");
    case Tipo::Confirmacao:
        return QStringLiteral("CONFIRMACAO");
    }
    return {};
}

void informacao(const QString &texto)
{
    mostra(Tipo::Informacao, texto);
}
void aviso(const QString &texto)
{
    mostra(Tipo::Aviso, texto);
}
void erro(const QString &texto)
{
    mostra(Tipo::Erro, texto);
}
bool confirmacao(const QString &texto)
{
    return mostra(Tipo::Confirmacao, texto);
}

// One call gives two boxes or two records, the second being Informacao whatever tipo is.
void falha(Tipo tipo, const QString &texto)
{
    mostra(tipo, texto);
    informacao(kSuporte);
}

void defineModoNaoInterativo(bool ativo)
{
    naoInterativo = ativo;
}
bool modoNaoInterativo()
{
    return naoInterativo;
}

// Recorders nest: each remembers the previous one and its destructor restores it, so they must be
// destroyed in reverse order of creation.
Gravador::Gravador()
    : m_anterior(gravadorAtual)
{
    gravadorAtual = this;
}
Gravador::~Gravador()
{
    gravadorAtual = m_anterior;
}

QStringList Gravador::textos() const
{
    QStringList lista;
    for (const auto &r : m_registros)
        lista.append(r.texto);
    return lista;
}

} // namespace Mensagens
