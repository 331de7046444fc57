#pragma once

#include <QDateTime>

#include <functional>

// Before a new order or the product list, the local prices must not be older
// than the distributor allows (CONTROLE.CT_DIAS_ATUALIZACAO, in days). Exactly
// the allowed age still counts as fresh.
bool precosDesatualizados(const QDateTime &ultimaAtualizacao, const QDateTime &agoraServidor,
                          int diasPermitidos);

enum class ResultadoPortao { Segue, Para };

// The gate of the main window's order and product keys. Without internet or
// without an answer from the server it stops with its messages; with old
// prices it says so and asks for the price refresh: abreAtualizacaoPrecos shows
// the refresh and returns true when it was already running (the action then
// stops), false when it started one (the action goes on).
ResultadoPortao verificaPortaoPrecos(const std::function<bool()> &conectadoInternet,
                                     const std::function<bool()> &abreAtualizacaoPrecos);
