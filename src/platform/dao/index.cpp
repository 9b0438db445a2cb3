// An index definition.
#include "platform/dao/internal.h"
#include "platform/errors.h"

namespace platform::dao {

using namespace detail;

// The callback captures this, so it is tied to this object's address.
Index::Index()
{
    // Fields().Append keeps the order flag beside the field
    fields_.onAppend = [this](const FieldPtr& fp) {
        if (appended_)
            fail(3219, QStringLiteral("Invalid operation."));
        fields_.items_.push_back(fp);
        // descending_ stays in step with items_, entry for entry. The low attribute bit means
        // descending only on a field from CreateField; other fields count as ascending.
        descending_.push_back(fp->d->indexField && (fp->d->meta.attributes & 1));
    };
}
Index::~Index() = default;
void Index::Name(const QString& n)
{
    name_ = n;
}
void Index::Primary(bool v)
{
    primary_ = v;
}
void Index::Unique(bool v)
{
    unique_ = v;
}
void Index::IgnoreNulls(bool v)
{
    ignoreNulls_ = v;
}
void Index::Required(bool v)
{
    required_ = v;
}
FieldPtr Index::CreateField(const QString& name, bool descending)
{
    auto f = std::make_shared<Field>();
    // A leading '-' overrides the argument, while '+' is only stripped: "-Name" is Name
    // descending, and "+Name" with descending true stays descending.
    QString n = name;
    if (n.startsWith(QLatin1Char('-'))) {
        descending = true;
        n = n.mid(1);
    }
    if (n.startsWith(QLatin1Char('+')))
        n = n.mid(1);
    f->d->meta.name = n;
    f->d->indexField = true;
    if (descending)
        f->d->meta.attributes |= 1;
    return f;
}
QString Index::fieldsText() const
{
    QStringList f;
    // Last ascending and First descending give "+Last;-First"; a field without an order entry
    // counts as ascending.
    for (size_t i = 0; i < fields_.items_.size(); ++i)
        f << (i < descending_.size() && descending_[i] ? QStringLiteral("-") : QStringLiteral("+")) +
                fields_.items_[i]->Name();
    return f.join(QLatin1Char(';'));
}

}  // namespace platform::dao
