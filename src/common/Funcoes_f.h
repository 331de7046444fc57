#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Shared routines of the programs. They work on the application globals and the
// shared work queries; the ones that report a failure themselves show a first
// message and then the support line, all others let the error reach the caller.

// True when every item of the order still has the current price: an item passes
// when it is at most 0.09 below the current price (compared in whole cents) and
// was priced from the table in force (promotion or normal).
bool VerificaPrecosPedido(int pedido);
// Copies the server's current prices of the order's products into PRODUTOS.
void AtualizaPrecosPedido(int pedido);

// Next free code: 1 + the largest numeric code without letters, or "1"; empty
// after reporting a code that cannot be read as a number.
QString MaiorCodigo(const QString &tabela, const QString &coluna);
QString MaiorCodigoTipo(const QString &tabela, const QString &coluna, const QString &tipo);
// Inserts a row holding only the code and returns the key the database gave it
// (0 after reporting a failure).
int InsereCodigoInterno(const QString &tabela, const QString &coluna, const QString &codigo);
// "T" when the code belongs to another row than the one with key id, else "F".
QString VerificaCodigo(const QString &tabela, const QString &coluna, const QString &codigo, int id);

// Connects the shared SMTP client with the mail settings; false after
// "Não foi possível conectar-se ao servidor." when the server cannot be reached.
bool ConectaSmtp(const QString &naoUsado = {});
void DesconectaSmtp();

// Points dbServer at a server location that answers: the one in use, or else
// the alternative one.
void VerificaServidor();

// Extracts every entry of the archive into the folder; throws ErroSistema
// ("Arquivo não localizado: " + path, or a refused entry) and writes nothing then.
bool Descompacta(const QString &arquivo, const QString &pasta);

bool ConectadoInternet();

QStringList Divide(const QString &texto, QChar separador, int maximo);
QString Replica(const QString &texto, int vezes);
QString TiraPonto(const QString &texto);
bool ExisteDiretorio(const QString &pasta);
bool CriaDiretorio(const QString &pasta);
