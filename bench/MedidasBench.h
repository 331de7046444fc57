#pragma once

// What the screen benchmarks share: the process's resident size, the median
// of repeated runs, and a delivered local file opened as the programs' local
// connection.

#include "common/Banco.h"
#include "common/Globais.h"
#include "datastore/EsquemaLocal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

// The process's resident size in kB (VmRSS); -1 when it cannot be read.
inline long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A delivered local file made in the folder and opened through the globals as
// the local connection (the server connection points at it too); with
// mudancasDeInicio, as a program's start leaves it. Returns its path; throws
// ErroSistema.
inline QString abreArquivoLocal(const QTemporaryDir &pasta, bool mudancasDeInicio)
{
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("QuillmarCli"));
    EsquemaLocal::criaArquivoEntregue(arquivo, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    auto &g = Globais::instancia();
    g.configuracao.localUsuario = QStringLiteral("SYSDBA");
    g.xSenhaUsuario = QStringLiteral("masterkey");
    g.xDatabaseLocal = arquivo;
    g.xDatabaseServidor = arquivo;
    g.xPastaSistema = pasta.path() + QLatin1Char('/');
    g.criaConexoes();
    Banco::abre(Banco::kConexaoLocal);
    if (mudancasDeInicio)
        EsquemaLocal::atualiza(Banco::kConexaoLocal);
    return arquivo;
}
