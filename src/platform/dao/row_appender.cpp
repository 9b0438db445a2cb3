// RowAppender: rows added to a record set through statements made once per set of fields.
#include "platform/dao/internal.h"

#include <algorithm>
#include <limits>

namespace platform::dao {

using namespace detail;

// Keeps one value per slot, a slot being the position of a name in the list the constructor got.
// field leads from slot to the set's field and slotOf leads back. The setters fill values, and
// add() picks the statement for the slots given and binds from them. The values stay after an
// insert, so a slot not set again goes into the next row as well.
struct RowAppender::Impl {
    Recordset* rs = nullptr;
    // Unset means the slot takes no part in the row. That differs from setNull, which leaves a
    // Stored value holding Null and so counts as given.
    enum Kind : uint8_t { Unset, Int, Text, Stored };
    struct Value {
        Kind kind = Unset;
        qint64 i = 0;
        QByteArray text;  // UTF-8
        QVariant stored;  // as convertForColumn gives it
        // The time text holds when setDate made it (rows saved together mostly share one
        // stamp, so it is made again only when the time changes); invalid otherwise.
        QDate day;
        QTime time;
    };
    std::vector<int> field;  // per slot: the set's field
    std::vector<Value> values;
    std::vector<int> slotOf;  // per field of the set: its slot or -1
    // The statements by the slots given (a flag per slot), each made once.
    struct Shape {
        std::vector<char> given;
        std::vector<char> mask;
        std::vector<int> which;
        sqlite3_stmt* stmt = nullptr;
        int epoch = -1;
    };
    std::vector<Shape> shapes;
    std::vector<char> given;  // the row being added: its slots given

    RecordsetData& data() const { return *rs->d; }
    const ColumnMeta& meta(int slot) const { return data().cols[size_t(field[size_t(slot)])]; }
    // The setters all pass through here, so a bad slot, a closed set, a field with no base column
    // and an AutoIncrement field are refused before a value changes.
    Value& writable(int slot)
    {
        if (slot < 0 || size_t(slot) >= field.size())
            raiseItemNotFound(QString::number(slot));
        RecordsetData& r = data();
        r.checkOpen();
        const int f = field[size_t(slot)];
        if (r.baseCol[size_t(f)].isEmpty() || (r.cols[size_t(f)].attributes & dbAutoIncrField))
            fail(3164, QStringLiteral("Field cannot be updated."));
        return values[size_t(slot)];
    }
};

RowAppender::RowAppender(Recordset& rs, std::initializer_list<const char*> fields)
    : RowAppender(rs, [&] {
          QStringList names;
          names.reserve(qsizetype(fields.size()));
          for (const char* name : fields)
              names << QString::fromLatin1(name);
          return names;
      }())
{
}

RowAppender::RowAppender(Recordset& rs, const QStringList& fields) : d(std::make_unique<Impl>())
{
    RecordsetData& r = *rs.d;
    r.checkOpen();
    requireUpdatable(r);
    d->rs = &rs;
    // Sized by the width of the set now; add() compares the two to notice that the set has changed
    // shape.
    d->slotOf.assign(size_t(r.width), -1);
    for (const QString& name : fields) {
        const int f = rs.Fields(name).d->col;
        d->slotOf[size_t(f)] = int(d->field.size());
        d->field.push_back(f);
    }
    d->values.resize(d->field.size());
    makeAddStart(r);
}

RowAppender::~RowAppender() = default;

void RowAppender::set(int slot, const QVariant& value)
{
    Impl::Value& v = d->writable(slot);
    const ColumnMeta& m = d->meta(slot);
    // A column of type 0 has no type to convert to, so the value is only put in storage form. The
    // conversion is done before kind changes.
    v.stored = m.type == 0 ? storageForm(value) : convertForColumn(value, m.type, m.size, m.name);
    v.kind = Impl::Stored;
}

void RowAppender::setNull(int slot)
{
    set(slot, QVariant());
}

void RowAppender::setInt(int slot, qint64 value)
{
    Impl::Value& v = d->writable(slot);
    const ColumnMeta& m = d->meta(slot);
    const bool whole = m.type == dbByte || m.type == dbInteger || m.type == dbLong;
    // The range decides between the direct path and set(). 300 fits dbInteger (up to 32767) and is
    // kept as Int, but for dbByte (up to 255) it goes through set(), as does any value for a
    // column that is not one of the three whole types.
    const qint64 lo = m.type == dbByte ? 0 : m.type == dbInteger ? -32768 : std::numeric_limits<qint32>::min();
    const qint64 hi = m.type == dbByte ? 255 : m.type == dbInteger ? 32767 : std::numeric_limits<qint32>::max();
    if (!whole || value < lo || value > hi)
        return set(slot, QVariant(qlonglong(value)));  // converted, or the overflow raised
    v.i = value;
    v.kind = Impl::Int;
}

void RowAppender::setText(int slot, const QString& text)
{
    Impl::Value& v = d->writable(slot);
    const ColumnMeta& m = d->meta(slot);
    // The size counts UTF-16 units, not the UTF-8 bytes stored. A dbText column of size 5 keeps a
    // text of 5 here and leaves one of 6 to set(). A size of 0 sets no limit, and dbMemo is not
    // measured.
    if ((m.type != dbText && m.type != dbMemo) || (m.type == dbText && m.size > 0 && text.size() > m.size))
        return set(slot, QVariant(text));
    v.text = text.toUtf8();
    // text no longer holds a date, so the day must be made invalid, or setDate could take this
    // text for the stamp it made before.
    v.day = QDate();
    v.kind = Impl::Text;
}

void RowAppender::setLatin1(int slot, QByteArrayView text)
{
    Impl::Value& v = d->writable(slot);
    const ColumnMeta& m = d->meta(slot);
    // Bytes below 0x80 are the same in Latin-1 and UTF-8 and can be copied as they are. A byte
    // such as 0xE9 takes two bytes in UTF-8, so such text goes by way of QString.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (!ascii || (m.type != dbText && m.type != dbMemo) || (m.type == dbText && m.size > 0 && text.size() > m.size))
        return set(slot, QVariant(QString::fromLatin1(text)));
    v.text.resize(text.size());
    std::copy(text.begin(), text.end(), v.text.data());
    v.day = QDate();
    v.kind = Impl::Text;
}

void RowAppender::setDate(int slot, const QDateTime& value)
{
    Impl::Value& v = d->writable(slot);
    const ColumnMeta& m = d->meta(slot);
    const bool text = m.type == dbText || m.type == dbMemo;
    if ((m.type != dbDate && !text) || !value.isValid())
        return set(slot, QVariant(value));
    const QDate day = value.date();
    const QTime time = value.time();
    // set, setInt and unset leave text and day alone, so a stamp made earlier can be used again
    // even after them.
    if (!v.day.isValid() || day != v.day || time != v.time) {
        // a text column takes the date as setValue writes it, with its size checked
        const QString stored =
            text ? convertForColumn(QVariant(value), m.type, m.size, m.name).toString() : dateToStorage(value);
        v.text = stored.toUtf8();
        v.day = day;
        v.time = time;
    }
    v.kind = Impl::Text;
}

void RowAppender::unset(int slot)
{
    if (slot < 0 || size_t(slot) >= d->values.size())
        raiseItemNotFound(QString::number(slot));
    d->values[size_t(slot)].kind = Impl::Unset;
}

void RowAppender::add()
{
    RecordsetData& r = d->data();
    r.checkOpen();
    if (d->slotOf.size() != size_t(r.width))
        fail(3219, QStringLiteral("Invalid operation."));  // the set was read again with other fields
    makeAddStart(r);
    Connection& c = *r.conn;
    c.quiesce();
    c.flushTriggersFor(r.table);
    std::vector<char>& given = d->given;
    given.resize(d->values.size());
    // With slots 0 and 2 set out of three, given is {1, 0, 1}, which is the key looked for among
    // the shapes.
    for (size_t s = 0; s < d->values.size(); ++s)
        given[s] = d->values[s].kind != Impl::Unset;
    Impl::Shape* shape = nullptr;
    for (auto& k : d->shapes)
        if (k.given == given) {
            shape = &k;
            break;
        }
    if (!shape) {
        // the fields Update would write after AddNew and setValue on the given ones
        Impl::Shape k;
        k.given = given;
        // Fields marked in addDirty are written even when no slot gives them. which lists the
        // fields in rising order, and the binding below depends on that same order.
        k.mask = r.addDirty;
        for (size_t s = 0; s < d->field.size(); ++s)
            if (given[s])
                k.mask[size_t(d->field[s])] = true;
        for (int f = 0; f < r.width; ++f)
            if (k.mask[size_t(f)])
                k.which.push_back(f);
        d->shapes.push_back(std::move(k));
        // Taken after push_back, since a growing vector may move the shapes.
        shape = &d->shapes.back();
    }
    sqlite3_stmt* st = shape->stmt;
    // A statement is used again only while the connection's cacheEpoch is the one it was made
    // under; otherwise writerFor is asked for it again. A busy one is reset first, as SQLite
    // refuses to bind to a statement that is still running.
    if (st && shape->epoch == c.cacheEpoch) {
        if (sqlite3_stmt_busy(st))
            sqlite3_reset(st);
    } else {
        st = shape->stmt = writerFor(r, true, shape->which);
        shape->epoch = c.cacheEpoch;
    }
    // SQLite numbers parameters from 1.
    int i = 1;
    for (int f : shape->which) {
        const int s = d->slotOf[size_t(f)];
        const Impl::Value* v = s >= 0 && d->values[size_t(s)].kind != Impl::Unset ? &d->values[size_t(s)] : nullptr;
        // A field that is written but not given takes its value from addStore. Text is bound as
        // SQLITE_STATIC, without a copy, so the slot's bytes must stay unchanged until stepInsert
        // has run.
        if (!v)
            bindValue(st, i, r.addStore[size_t(f)]);
        else if (v->kind == Impl::Int)
            sqlite3_bind_int64(st, i, v->i);
        else if (v->kind == Impl::Text)
            bindText(st, i, v->text, SQLITE_STATIC);
        else
            bindValue(st, i, v->stored);
        ++i;
    }
    stepInsert(c, r, st);
}

}  // namespace platform::dao
