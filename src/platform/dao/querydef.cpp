// A stored query and its parameters.
#include "platform/dao/internal.h"
#include "platform/errors.h"

namespace platform::dao {

using namespace detail;

QueryDef::QueryDef() = default;
QueryDef::~QueryDef() = default;
void QueryDef::Name(const QString& n)
{
    name_ = n;
}
// Once the query is appended, a new text is also written to the stored queries of the database,
// provided that database still exists; before that the text is just kept here.
void QueryDef::SQL(const QString& s)
{
    sql_ = s;
    if (appended_)
        if (auto db = db_.lock())
            db->d->conn->storeQuery(name_, s);
}
int QueryDef::Type() const
{
    // Six characters are enough to tell SELECT from the rest, which is why a PARAMETERS clause is
    // tested as PARAME.
    const QString up = sql_.trimmed().left(6).toUpper();
    return up.startsWith(QLatin1String("SELECT")) || up.startsWith(QLatin1String("PARAME")) ? int(dbQSelect)
                                                                                            : int(dbQAction);
}
void QueryDef::Parameter(const QString& name, const QVariant& value)
{
    // An exact match wins, then the first one that differs in case only. A new name is appended,
    // so paramNames_ and params_ share one index: the value of paramNames_[i] is params_[i].
    int i = int(paramNames_.indexOf(name));
    for (int k = 0; k < paramNames_.size() && i < 0; ++k)
        if (paramNames_[k].compare(name, Qt::CaseInsensitive) == 0)
            i = k;
    if (i < 0) {
        paramNames_ << name;
        i = int(paramNames_.size()) - 1;
    }
    while (params_.size() <= i)
        params_ << QVariant();
    params_[i] = value;
}
void QueryDef::Parameter(int index, const QVariant& value)
{
    // Values may arrive in any order. Setting index 2 on an empty list first adds Nulls for 0, 1
    // and 2, then replaces the last.
    while (params_.size() <= index)
        params_ << QVariant();
    params_[index] = value;
}

// Named parameters ("PARAMETERS [Reg] Text; SELECT ... WHERE x = [Reg]") become `?`.
static QString bindNamed(const QString& sql, const QStringList& names, const Parameters& values, Parameters* ordered)
{
    std::vector<Token> t = tokenize(sql);
    size_t start = 0;
    QStringList declared;
    if (!t.empty() && t[0].upperIs("PARAMETERS")) {
        size_t i = 1;
        while (i < t.size() && !(t[i].kind == Token::Op && t[i].text == QLatin1String(";"))) {
            // A name declares a parameter just at the start or after a comma, which keeps the type
            // words out: "PARAMETERS [Reg] Text, [Yr] Long;" declares Reg and Yr.
            if ((t[i].kind == Token::Ident || t[i].kind == Token::Quoted) &&
                (i == 1 || (t[i - 1].kind == Token::Op && t[i - 1].text == QLatin1String(","))))
                declared << t[i].text;
            ++i;
        }
        start = i + 1;
    }
    QStringList all = declared;
    for (const auto& n : names)
        if (!all.contains(n, Qt::CaseInsensitive))
            all << n;
    std::vector<Token> out;
    int positional = 0;
    for (size_t i = start; i < t.size(); ++i) {
        Token k = t[i];
        const bool isName = (k.kind == Token::Ident || k.kind == Token::Quoted) &&
            all.contains(k.text, Qt::CaseInsensitive) && names.contains(k.text, Qt::CaseInsensitive);
        if (isName) {
            int idx = -1;
            for (int j = 0; j < names.size(); ++j)
                if (names[j].compare(k.text, Qt::CaseInsensitive) == 0)
                    idx = j;
            // A `?` carries no name, so a value is pushed for each occurrence in the order of the
            // text. [Reg] used twice pushes its value twice. A name without a value in the list
            // binds Null.
            ordered->push_back(values.value(idx));
            k.kind = Token::Param;
            k.text = QStringLiteral("?");
        } else if (k.kind == Token::Param) {
            ordered->push_back(values.value(positional++));
        }
        out.push_back(k);
    }
    // back to text the translator reads again
    QString s;
    for (const auto& k : out) {
        // Token text comes without its delimiters, so brackets, quotes and # signs are put back. A
        // date token 2024-03-05 07:08:09 is written as #3/5/2024 7:08:09#.
        switch (k.kind) {
        case Token::Quoted: s += QLatin1Char('[') + k.text + QLatin1Char(']'); break;
        case Token::String: s += quoteText(k.text); break;
        case Token::Date: {
            const QDateTime dt = QDateTime::fromString(k.text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            s += QLatin1Char('#') + dt.toString(QStringLiteral("M/d/yyyy H:mm:ss")) + QLatin1Char('#');
            break;
        }
        default: s += k.text;
        }
        s += QLatin1Char(' ');
    }
    return s;
}

void QueryDef::Execute(int options)
{
    auto db = db_.lock();
    if (!db || !db->isOpen())
        fail(3420);
    // Without named parameters the text and params_ go through unchanged. With them, the rewritten
    // text belongs to the values in ordered, and the two must be passed together.
    Parameters ordered;
    const QString sql = paramNames_.isEmpty() ? sql_ : bindNamed(sql_, paramNames_, params_, &ordered);
    db->Execute(sql, options, paramNames_.isEmpty() ? params_ : ordered);
    recordsAffected_ = db->RecordsAffected();
}

RecordsetPtr QueryDef::OpenRecordset(int type, int options)
{
    auto db = db_.lock();
    if (!db || !db->isOpen())
        fail(3420);
    Parameters ordered;
    const QString sql = paramNames_.isEmpty() ? sql_ : bindNamed(sql_, paramNames_, params_, &ordered);
    // A type of 0 means the caller gave none and opens a dynaset.
    return db->OpenRecordset(sql, type ? type : dbOpenDynaset, options, paramNames_.isEmpty() ? params_ : ordered);
}

}  // namespace platform::dao
