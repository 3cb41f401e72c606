// zelcom: objects of the class libraries for Python.
//
//   import zelcom
//   v = zelcom.create("ZelLib.Version")      # or a class id "{...}", or "Version"
//   v.FileVersion                           # property get by name
//   v.Values("CompanyName")                 # parameterised property / method
//   a = zelcom.create("ZelLib.Address"); a.AdrId = "c643r34t001i004"
//   rs.Fields("Naim").Value, rs.Fields["Naim"]  # calling or indexing an object reaches its default member (id 0)
//
// Variants map to Python values: Empty and Null to None, booleans to bool,
// integers to int, doubles to float, dates to datetime.datetime, texts to str,
// byte arrays to bytes (bytes and bytearray go in as byte arrays), objects to
// zelcom.Object. A failed status is raised as zelcom.ComError.
#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/com/typeinfo.h"
#include "platform/com/variant.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/eval.h>

#include <vector>

namespace py = pybind11;
using zel::ComPtr;
using zel::IDispatch;
using zel::InvokeKind;
using zel::Variant;

namespace {

// Python's zelcom.Missing maps to this marker, and it maps back to a missing argument variant, so
// callers can skip optional parameters.
struct MissingMarker {};

// Set once when the module loads; raise() uses it to build each error instance.
py::object g_comError;

// Builds a ComError instance from the status message and code and sets it as the pending Python
// error. It then throws error_already_set so that pybind11 hands this exact exception to the
// caller.
[[noreturn]] void raise(const zel::Status& status)
{
    py::object error = g_comError(status.message().toStdString(), status.code());
    PyErr_SetObject(g_comError.ptr(), error.ptr());
    throw py::error_already_set();
}

void throwIfFailed(const zel::Status& status)
{
    if (status.failed())
        raise(status);
}

QString toQString(const py::handle& h)
{
    return QString::fromStdString(h.cast<std::string>());
}

class Object;

Variant toVariant(const py::handle& value);
py::object fromVariant(const Variant& value);

// A reference to an object of a class library.
class Object {
public:
    explicit Object(ComPtr<IDispatch> object) : object_(std::move(object)) {}

    const ComPtr<IDispatch>& object() const { return object_; }

    // Type info is fetched from the object on every call, not cached. A failure is raised as
    // ComError.
    const zel::InterfaceInfo& info() const
    {
        const zel::InterfaceInfo* info = nullptr;
        throwIfFailed(object_->GetTypeInfo(&info));
        return *info;
    }

    py::object invoke(zel::DispId id, InvokeKind kind, const std::vector<Variant>& args) const
    {
        Variant result;
        zel::Status status;
        {
            // The GIL is released only around the call itself, so other Python threads can run
            // during a long member call. Converting the arguments before the call and the result
            // after it needs the GIL.
            py::gil_scoped_release release;
            status = object_->Invoke(id, kind, args, &result);
        }
        throwIfFailed(status);
        return fromVariant(result);
    }

    // A property get without parameters is invoked at once, so v.FileVersion returns a value.
    // Otherwise a method of that name is preferred, then a parameterised get, and a callable is
    // returned that converts its arguments when it is called.
    py::object getAttr(const std::string& name) const
    {
        const QString qname = QString::fromStdString(name);
        const zel::InterfaceInfo& itf = info();
        const zel::MemberInfo* get = itf.findByName(qname, InvokeKind::PropertyGet);
        if (get && get->params.empty())
            return invoke(get->id, InvokeKind::PropertyGet, {});
        const zel::MemberInfo* member = itf.findByName(qname, InvokeKind::Method);
        if (!member)
            member = get;
        if (!member)
            throw py::attribute_error(QStringLiteral("%1 has no member '%2'").arg(QLatin1String(itf.name), qname).toStdString());
        // The callable holds a copy of this wrapper, so the object stays referenced as long as the
        // returned function lives.
        const Object self = *this;
        const zel::DispId id = member->id;
        const InvokeKind kind = member->kind;
        return py::cpp_function([self, id, kind](py::args args) {
            std::vector<Variant> values;
            for (const py::handle& a : args)
                values.push_back(toVariant(a));
            return self.invoke(id, kind, values);
        });
    }

    // The default member (dispatch id 0): a parameterised property such as Item, or a value.
    py::object callDefault(const py::args& args) const
    {
        std::vector<Variant> values;
        for (const py::handle& a : args)
            values.push_back(toVariant(a));
        const zel::InterfaceInfo& itf = info();
        // A default property get is preferred. Only when there is none does id 0 have to be a
        // method.
        const InvokeKind kind = itf.find(0, InvokeKind::PropertyGet) ? InvokeKind::PropertyGet : InvokeKind::Method;
        if (!itf.find(0, kind))
            throw py::type_error(std::string(itf.name) + " has no default member");
        return invoke(0, kind, values);
    }

    void setAttr(const std::string& name, const py::handle& value) const
    {
        const QString qname = QString::fromStdString(name);
        const zel::InterfaceInfo& itf = info();
        const zel::MemberInfo* put = itf.findByName(qname, InvokeKind::PropertyPut);
        if (!put)
            throw py::attribute_error(QStringLiteral("%1 has no writable property '%2'").arg(QLatin1String(itf.name), qname).toStdString());
        // The result of a put is converted and then discarded.
        invoke(put->id, InvokeKind::PropertyPut, {toVariant(value)});
    }

    std::vector<std::string> members() const
    {
        std::vector<std::string> names;
        // Walks the base interface chain from the most derived interface down. A name that is
        // already listed is skipped, so members that are overridden or appear in several
        // interfaces are listed once.
        for (const zel::InterfaceInfo* itf = &info(); itf; itf = itf->base)
            for (const zel::MemberInfo& m : itf->members)
                if (std::find(names.begin(), names.end(), m.name) == names.end())
                    names.emplace_back(m.name);
        return names;
    }

private:
    ComPtr<IDispatch> object_;
};

Variant toVariant(const py::handle& value)
{
    if (value.is_none())
        return Variant::null();
    // The bool check must come before the int check, because Python's bool is a subclass of int;
    // otherwise True would be passed as the integer 1.
    if (py::isinstance<py::bool_>(value))
        return Variant::fromBool(value.cast<bool>());
    if (py::isinstance<py::int_>(value)) {
        const long long v = value.cast<long long>();
        // Values that fit 32 bits go in as a 32-bit integer, for example 5. Larger ones, such as
        // 3000000000, go in as a 64-bit integer.
        if (v >= INT32_MIN && v <= INT32_MAX)
            return Variant(int32_t(v));
        return Variant::fromI8(v);
    }
    if (py::isinstance<py::float_>(value))
        return Variant(value.cast<double>());
    if (py::isinstance<py::str>(value))
        return Variant(toQString(value));
    if (py::isinstance<py::bytes>(value) || py::isinstance<py::bytearray>(value)) {
        // Both bytes and bytearray expose the buffer protocol, so one request gives a pointer and
        // length, and the data is copied into a QByteArray.
        const py::buffer_info buffer = py::reinterpret_borrow<py::buffer>(value).request();
        return Variant::fromBytes(QByteArray(static_cast<const char*>(buffer.ptr), qsizetype(buffer.size)));
    }
    if (py::isinstance<Object>(value))
        return Variant::fromObject(value.cast<const Object&>().object());
    if (py::isinstance<MissingMarker>(value))
        return Variant::missing();
    // The datetime module is imported only for values that matched none of the cheaper checks
    // above.
    py::module_ datetime = py::module_::import("datetime");
    // datetime is tested before date because datetime is a subclass of date. Microseconds are cut
    // to milliseconds (123456 becomes 123), and the time is taken as UTC.
    if (py::isinstance(value, datetime.attr("datetime"))) {
        const QDate d(value.attr("year").cast<int>(), value.attr("month").cast<int>(), value.attr("day").cast<int>());
        const QTime t(value.attr("hour").cast<int>(), value.attr("minute").cast<int>(), value.attr("second").cast<int>(),
                      value.attr("microsecond").cast<int>() / 1000);
        return Variant::fromDate(zel::toOleDate(QDateTime(d, t, Qt::UTC)));
    }
    if (py::isinstance(value, datetime.attr("date"))) {
        const QDate d(value.attr("year").cast<int>(), value.attr("month").cast<int>(), value.attr("day").cast<int>());
        return Variant::fromDate(zel::toOleDate(d));
    }
    throw py::type_error("zelcom: cannot pass a value of type " + std::string(py::str(value.get_type().attr("__name__"))));
}

py::object fromVariant(const Variant& value)
{
    switch (value.type()) {
    case zel::VarType::Empty:
    // Both Empty and Null become None. None going back in becomes Null, not Empty.
    case zel::VarType::Null: return py::none();
    case zel::VarType::Bool: return py::bool_(value.integer() != 0);
    case zel::VarType::I2:
    case zel::VarType::I4:
    case zel::VarType::I8: return py::int_(value.integer());
    case zel::VarType::R8: return py::float_(value.real());
    case zel::VarType::Text: return py::str(value.text().toStdString());
    case zel::VarType::Bytes: return py::bytes(value.bytes().constData(), size_t(value.bytes().size()));
    case zel::VarType::Date: {
        // The reverse of toVariant's date path: milliseconds are scaled back to microseconds, so
        // 123 ms gives 123000.
        const QDateTime dt = zel::fromOleDate(value.real());
        return py::module_::import("datetime").attr("datetime")(dt.date().year(), dt.date().month(), dt.date().day(),
                                                               dt.time().hour(), dt.time().minute(), dt.time().second(),
                                                               dt.time().msec() * 1000);
    }
    case zel::VarType::Object:
        // A null object pointer is returned as None rather than as a wrapper that could not be
        // called.
        if (!value.object())
            return py::none();
        return py::cast(Object(value.object()));
    case zel::VarType::Error:
        if (value.isMissing())
            return py::cast(MissingMarker{});
        // Error variants other than the missing marker are exposed as their integer code.
        return py::int_(value.integer());
    }
    // Any other variant type becomes None.
    return py::none();
}

InvokeKind kindOf(const std::string& kind)
{
    if (kind == "get")
        return InvokeKind::PropertyGet;
    if (kind == "put")
        return InvokeKind::PropertyPut;
    if (kind == "method")
        return InvokeKind::Method;
    throw py::value_error("kind must be 'get', 'put' or 'method'");
}

}  // namespace

PYBIND11_MODULE(zelcom, m)
{
    m.doc() = "Objects of the ZEL class libraries";

    // ComError is defined as Python source so that it is a real Exception subclass with message
    // and code attributes, which a C++ struct bound by pybind11 would not be.
    py::object exception = py::module_::import("builtins").attr("Exception");
    py::dict ns;
    ns["Exception"] = exception;
    py::exec(R"(
class ComError(Exception):
    """A failed status of a member call: the message and the status code."""
    def __init__(self, message, code):
        super().__init__(message)
        self.message = message
        self.code = code
)", ns);
    g_comError = ns["ComError"];
    // Makes the class report zelcom as its module, so that it prints as zelcom.ComError rather
    // than under the exec namespace.
    g_comError.attr("__module__") = "zelcom";
    m.attr("ComError") = g_comError;

    py::class_<MissingMarker>(m, "MissingType").def("__repr__", [](const MissingMarker&) { return "zelcom.Missing"; });
    // One shared Missing instance. Each conversion back from a variant makes a new marker, so
    // identity comparison with zelcom.Missing is not guaranteed.
    m.attr("Missing") = py::cast(MissingMarker{});

    // Overriding __getattr__ and __setattr__ routes every attribute name to the object's members
    // by name through its type info.
    py::class_<Object>(m, "Object")
        .def("__getattr__", &Object::getAttr)
        .def("__setattr__", &Object::setAttr)
        .def("__dir__", &Object::members)
        .def("__call__", &Object::callDefault)
        .def("__getitem__", [](const Object& a, const py::object& key) { return a.callDefault(py::make_tuple(key)); })
        .def("__eq__", [](const Object& a, const py::object& b) {
            // Equality is identity of the underlying interface pointer, and __hash__ uses the same
            // pointer, so equal objects hash alike.
            return py::isinstance<Object>(b) && a.object().get() == b.cast<const Object&>().object().get();
        })
        .def("__hash__", [](const Object& a) { return reinterpret_cast<intptr_t>(a.object().get()); })
        .def("__repr__", [](const Object& a) { return "<zelcom.Object " + std::string(a.info().name) + ">"; })
        .def_property_readonly("_interface", [](const Object& a) { return std::string(a.info().name); })
        .def("_dispid", [](const Object& a, const std::string& name) {
            // _dispid and _invoke skip type info: they reach members by dispatch id, with kind
            // given as 'get', 'put' or 'method'.
            zel::DispId id = 0;
            throwIfFailed(a.object()->GetIDsOfNames(QString::fromStdString(name), &id));
            return id;
        })
        .def("_invoke", [](const Object& a, zel::DispId id, const std::string& kind, py::args args) {
            std::vector<Variant> values;
            for (const py::handle& v : args)
                values.push_back(toVariant(v));
            return a.invoke(id, kindOf(kind), values);
        });

    m.def(
        "create",
        [](const std::string& name) {
            ComPtr<IDispatch> object;
            // A failed lookup or creation is raised as ComError.
            throwIfFailed(zel::createInstanceByName(QString::fromStdString(name), &object));
            return Object(object);
        },
        "Creates an object by class id ('{...}'), by name ('ZelLib.Address') or by an unambiguous coclass name");
    m.def("registration_file", [] { return zel::registrationFilePath().toStdString(); });
}
