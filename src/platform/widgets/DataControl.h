#pragma once

#include "platform/widgets/FieldLink.h"

#include <QWidget>

namespace wdg {

// What every data-aware control carries on top of its widget: the link to its field, the data
// source and field it is bound to, a read-only switch of its own and a tag.
template <class Widget> class DataControl : public Widget {
public:
    using Widget::Widget;

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }
    // Stands in for the widget's own: the widget also follows the field and the dataset's state.
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }

    // A widget with a tag of its own (the date edit, the lookup box) keeps it there, so that its
    // tag property and this are one value.
    int tag() const {
        if constexpr (widgetHasTag)
            return Widget::tag();
        else
            return m_tag;
    }
    void setTag(int tag) {
        if constexpr (widgetHasTag)
            Widget::setTag(tag);
        else
            m_tag = tag;
    }

protected:
    FieldLink* const m_link = new FieldLink(this);

private:
    static constexpr bool widgetHasTag = requires(Widget & w) { w.setTag(0); };
    int m_tag = 0;
};

// A data-aware control named `name` (its object name, which tests and designers look it up by),
// bound to `field` of `source`.
template <class Control>
Control* bound(QWidget* parent, const char* name, ds::DataSource* source, const char* field) {
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setDataSource(source);
    control->setDataField(QLatin1String(field));
    return control;
}

} // namespace wdg
