#pragma once

#include "database/SqlStatement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Every statement the program runs, as the program builds it, with sample
// values for its parameters. The index test and the scale benchmark both walk
// this table: a new statement is one entry here.
//
// Parameter values name a sample ("user", "id"); the caller supplies the
// samples of its data set, and a sample it does not have binds NULL.
struct ProgramStatement {
    QString name;                          // what runs it
    QStringList lines;                     // text, line by line, as the program builds it
    QList<QPair<QString, QString>> params; // parameter -> sample
    bool wholeTable = false;               // reads a whole table by design (a catalogue listing)
    bool writes = false;

    // The statement with the samples bound.
    SqlStatement build(const QHash<QString, QVariant> &samples) const;
};

// The tables that grow with the number of users, controllers and samples;
// only these must never be read whole.
const QStringList &largeTables();

const QList<ProgramStatement> &programStatements();

class SqlConnection;

// What in the statement's plan reads a large table whole ("korisnici: SCAN
// korisnici"); empty when indexes serve it. The connection must be open on
// a database of the schema; postgres selects EXPLAIN's dialect.
QStringList fullScansOfLargeTables(SqlConnection &connection, bool postgres, const SqlStatement &statement);
