#!/usr/bin/env python3
"""Turns a type-library description (typelib/*.tl) into C++: the interface
headers, the dispatch tables and the client wrappers; and a header of
"not implemented" stubs for members whose implementation is still missing.

usage: typelibgen.py LIBRARY.tl OUTDIR [--import OTHER.tl ...]
The file format is described in typelib/README.md.
"""
import argparse
import os
import re
import sys

AUTOMATION_TYPES = {
    # name: (C++ value type, C++ in-parameter type, base type)
    "I2": ("int16_t", "int16_t", "I2"),
    "I4": ("int32_t", "int32_t", "I4"),
    "R8": ("double", "double", "R8"),
    "BOOL": ("zel::VBool", "zel::VBool", "Bool"),
    "DATE": ("double", "double", "Date"),
    "BSTR": ("QString", "const QString&", "Text"),
    "VARIANT": ("zel::Variant", "const zel::Variant&", "Variant"),
}
# C++ names that clash with macros of the C library.
CPP_RENAMES = {"EOF": "Eof"}


class TlError(Exception):
    pass


class Type:
    def __init__(self, kind, name, lib=None):
        self.kind = kind  # 'auto', 'enum', 'object', 'void'
        self.name = name
        self.lib = lib

    def qualified(self, current_lib):
        if self.lib and self.lib != current_lib:
            return f"::{self.lib}::{self.name}"
        return self.name


class Param:
    def __init__(self, name, type_, optional, default):
        self.name, self.type, self.optional, self.default = name, type_, optional, default


class Member:
    def __init__(self, kind, name, dispid, params, result, help_, line):
        self.kind = kind  # 'get', 'put', 'method'
        self.name, self.dispid, self.params, self.result, self.help, self.line = name, dispid, params, result, help_, line


class Interface:
    def __init__(self, name, iid, base, help_):
        self.name, self.iid, self.base, self.help = name, iid, base, help_
        self.members = []


class Library:
    def __init__(self):
        self.name = None
        self.libid = None
        self.version = (1, 0)
        self.help = ""
        self.imports = []
        self.enums = {}  # name -> [(member, value)]
        self.interfaces = {}
        self.order = []  # interface names in file order
        self.coclasses = []  # (name, clsid, interface, help)


GUID_RE = r"\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}"
HELP_RE = r'(?:\s+"(?P<help>[^"]*)")?'


def parse_guid(text):
    h = text.strip("{}").replace("-", "")
    d1, d2, d3 = int(h[0:8], 16), int(h[8:12], 16), int(h[12:16], 16)
    d4 = [int(h[16 + 2 * i:18 + 2 * i], 16) for i in range(8)]
    return f"zel::Guid{{0x{d1:08X}, 0x{d2:04X}, 0x{d3:04X}, {{{', '.join(f'0x{b:02X}' for b in d4)}}}}}"


def parse(path, imported):
    lib = Library()
    types = {}  # name -> Type (enums and interfaces, own and imported)
    for other in imported:
        for e in other.enums:
            types[e] = Type("enum", e, other.name)
        for i in other.interfaces:
            types[i] = Type("object", i, other.name)
    types["IDispatch"] = Type("object", "IDispatch", "zel")

    lines = open(path, encoding="utf-8").read().splitlines()
    # First pass: names of own enums and interfaces, so members may refer forward.
    for raw in lines:
        m = re.match(r"^(enum|interface)\s+(\w+)", raw)
        if m:
            types[m.group(2)] = Type("enum" if m.group(1) == "enum" else "object", m.group(2))

    def parse_type(text, lineno):
        text = text.strip()
        if text.endswith("*"):
            name = text[:-1].strip()
            t = types.get(name)
            if not t or t.kind != "object":
                raise TlError(f"{path}:{lineno}: unknown interface {name}")
            return Type("object", name, t.lib)
        if text in AUTOMATION_TYPES:
            return Type("auto", text)
        t = types.get(text)
        if not t or t.kind != "enum":
            raise TlError(f"{path}:{lineno}: unknown type {text}")
        return Type("enum", text, t.lib)

    def parse_params(text, lineno):
        params = []
        if not text.strip():
            return params
        for piece in split_params(text):
            m = re.match(r"^\s*(\w+)\s*:\s*([\w*\s]+?)\s*(?:(=)\s*(.+?)|\s(optional))?\s*$", piece)
            if not m:
                raise TlError(f"{path}:{lineno}: bad parameter '{piece}'")
            name, tname, eq, default, opt = m.groups()
            params.append(Param(name, parse_type(tname, lineno), bool(eq or opt), default))
        return params

    current = None
    for lineno, raw in enumerate(lines, 1):
        line = raw.rstrip()
        if not line.strip() or line.strip().startswith("#"):
            continue
        indented = line[0].isspace()
        s = line.strip()
        if not indented:
            current = None
            m = re.match(rf"^library\s+(\w+)\s+({GUID_RE})\s+version\s+(\d+)\.(\d+){HELP_RE}$", s)
            if m:
                lib.name, lib.libid = m.group(1), m.group(2)
                lib.version = (int(m.group(3)), int(m.group(4)))
                lib.help = m.group("help") or ""
                continue
            m = re.match(r"^import\s+(\w+)$", s)
            if m:
                lib.imports.append(m.group(1))
                continue
            m = re.match(r"^enum\s+(\w+)$", s)
            if m:
                current = ("enum", m.group(1))
                lib.enums[m.group(1)] = []
                continue
            m = re.match(rf"^interface\s+(\w+)\s+({GUID_RE})\s*:\s*(\w+){HELP_RE}$", s)
            if m:
                name, iid, base = m.group(1), m.group(2), m.group(3)
                if base != "IDispatch" and base not in lib.interfaces and (types.get(base) is None or types[base].lib is None):
                    raise TlError(f"{path}:{lineno}: base {base} must be declared before {name}")
                itf = Interface(name, iid, base, m.group("help") or "")
                lib.interfaces[name] = itf
                lib.order.append(name)
                current = ("interface", itf)
                continue
            m = re.match(rf"^coclass\s+(\w+)\s+({GUID_RE})\s*:\s*(\w+){HELP_RE}$", s)
            if m:
                if m.group(3) not in lib.interfaces:
                    raise TlError(f"{path}:{lineno}: unknown interface {m.group(3)}")
                lib.coclasses.append((m.group(1), m.group(2), m.group(3), m.group("help") or ""))
                continue
            raise TlError(f"{path}:{lineno}: cannot read '{s}'")
        if current is None:
            raise TlError(f"{path}:{lineno}: indented line outside enum or interface")
        if current[0] == "enum":
            m = re.match(r"^(\w+)\s*=\s*(-?(?:0x[0-9A-Fa-f]+|\d+))$", s)
            if not m:
                raise TlError(f"{path}:{lineno}: bad enum member '{s}'")
            lib.enums[current[1]].append((m.group(1), int(m.group(2), 0)))
            continue
        itf = current[1]
        m = re.match(
            rf"^(property|propget|propput|method)\s+(\w+)\s+\[(-?(?:0x[0-9A-Fa-f]+|\d+))\]\s*(?:\((?P<params>[^)]*)\))?"
            rf"\s*(?:(?::|->)\s*(?P<type>[\w*]+))?{HELP_RE}$", s)
        if not m:
            raise TlError(f"{path}:{lineno}: bad member '{s}'")
        kind, name, dispid = m.group(1), m.group(2), int(m.group(3), 0)
        params = parse_params(m.group("params") or "", lineno)
        rtype = parse_type(m.group("type"), lineno) if m.group("type") else Type("void", "void")
        help_ = m.group("help") or ""
        if kind in ("property", "propget", "propput") and rtype.kind == "void":
            raise TlError(f"{path}:{lineno}: property {name} needs a type")
        if kind in ("property", "propget"):
            itf.members.append(Member("get", name, dispid, params, rtype, help_, lineno))
        if kind in ("property", "propput"):
            itf.members.append(Member("put", name, dispid, params + [Param("Value", rtype, False, None)], Type("void", "void"), help_, lineno))
        if kind == "method":
            itf.members.append(Member("method", name, dispid, params, rtype, help_, lineno))
    if not lib.name:
        raise TlError(f"{path}: no library line")
    check_library(lib, path)
    return lib


def split_params(text):
    out, depth, cur = [], 0, ""
    for ch in text:
        if ch == "," and depth == 0:
            out.append(cur)
            cur = ""
        else:
            if ch == '"':
                depth ^= 1
            cur += ch
    out.append(cur)
    return out


def check_library(lib, path):
    for itf in lib.interfaces.values():
        seen = {}
        for m in itf.members:
            key = (m.dispid, m.kind)
            if key in seen:
                raise TlError(f"{path}:{m.line}: dispatch id {m.dispid} ({m.kind}) used twice in {itf.name}")
            seen[key] = m
        seen_opt = False
        for m in itf.members:
            for p in m.params:
                if p.optional:
                    seen_opt = True
                elif seen_opt and m.kind != "put":
                    raise TlError(f"{path}:{m.line}: required parameter {p.name} after an optional one")
            seen_opt = False


# ---------------------------------------------------------------------------
# C++ output

def cpp_name(name):
    return CPP_RENAMES.get(name, name)


def value_type(t, lib):
    if t.kind == "auto":
        return AUTOMATION_TYPES[t.name][0]
    if t.kind == "enum":
        return t.qualified(lib.name)
    if t.kind == "object":
        return f"zel::ComPtr<{t.qualified(lib.name)}>" if t.lib != "zel" else "zel::ComPtr<zel::IDispatch>"
    return "void"


def in_type(t, lib):
    if t.kind == "auto":
        return AUTOMATION_TYPES[t.name][1]
    if t.kind == "enum":
        return t.qualified(lib.name)
    if t.kind == "object":
        return f"{t.qualified(lib.name) if t.lib != 'zel' else 'zel::IDispatch'}*"
    return "void"


def wrapper_result_type(t, lib):
    if t.kind == "object" and t.lib != "zel":
        q = t.qualified(lib.name)
        return q + "Ptr"
    return value_type(t, lib)


def base_type(t):
    if t.kind == "auto":
        return AUTOMATION_TYPES[t.name][2]
    return {"enum": "Enum", "object": "Object", "void": "Void"}[t.kind]


def method_cpp_name(m):
    if m.kind == "get":
        return f"get_{m.name}"
    if m.kind == "put":
        return f"put_{m.name}"
    return cpp_name(m.name)


def signature(m, lib, with_names=True):
    parts = [f"{in_type(p.type, lib)} {p.name}" if with_names else in_type(p.type, lib) for p in m.params]
    if m.result.kind != "void":
        parts.append(f"{value_type(m.result, lib)}* result")
    return ", ".join(parts)


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def default_expr(p, lib):
    t = p.type
    if p.default is None:
        if t.kind == "auto" and t.name == "VARIANT":
            return "zel::Variant::missing()"
        return "{}"
    d = p.default.strip()
    if t.kind == "auto" and t.name == "BOOL":
        return "zel::VTrue" if d.lower() in ("true", "-1", "1") else "zel::VFalse"
    if t.kind == "auto" and t.name == "BSTR":
        return f"QStringLiteral({d if d.startswith(chr(34)) else cpp_string(d)})"
    if t.kind == "auto" and t.name == "VARIANT":
        if d.lower() in ("true", "false"):
            return f"zel::Variant::fromBool({d.lower()})"
        if d.startswith('"'):
            return f"zel::Variant(QStringLiteral({d}))"
        return f"zel::Variant(int32_t({d}))"
    if t.kind == "enum":
        return d if not re.match(r"^-?\d", d) else f"static_cast<{t.qualified(lib.name)}>({d})"
    return d


def convert_arg(p, i, lib):
    t = p.type
    if t.kind == "auto" and t.name == "BOOL":
        return f"zel::dispatch::boolArg(a[{i}], &p{i})"
    if t.kind == "auto" and t.name == "DATE":
        return f"zel::dispatch::dateArg(a[{i}], &p{i})"
    return f"zel::dispatch::arg(a[{i}], &p{i})"


def result_expr(t, lib):
    if t.kind == "auto":
        return {
            "I2": "zel::Variant::fromI2(res)",
            "I4": "zel::Variant(int32_t(res))",
            "R8": "zel::Variant(double(res))",
            "BOOL": "zel::Variant::fromVBool(res)",
            "DATE": "zel::Variant::fromDate(res)",
            "BSTR": "zel::Variant(res)",
            "VARIANT": "res",
        }[t.name]
    if t.kind == "enum":
        return "zel::Variant(int32_t(res))"
    return "zel::dispatch::objectResult(res)"


def all_interfaces_in_chain(lib, itf, imported_by_name):
    chain = []
    cur = itf
    while cur is not None:
        chain.append(cur)
        base = cur.base
        if base == "IDispatch":
            break
        cur = lib.interfaces.get(base) or imported_by_name.get(base)
    return chain


def generate_header(lib, imports):
    o = []
    w = o.append
    w("#pragma once")
    w(f"// Generated from typelib/{lib.name}.tl by typelib/gen/typelibgen.py. Do not edit.")
    w(f"// {lib.name} {lib.version[0]}.{lib.version[1]}: {lib.help}")
    w('#include "platform/com/com_ptr.h"')
    w('#include "platform/com/typeinfo.h"')
    w('#include "platform/com/variant.h"')
    for imp in lib.imports:
        w(f'#include "{imp}_tlb.h"')
    w("")
    w(f"namespace {lib.name} {{")
    w("")
    w(f"inline constexpr zel::Guid LIBID = {parse_guid(lib.libid)};")
    w("const zel::LibraryInfo& libraryInfo();")
    w("")
    for ename, members in lib.enums.items():
        w(f"enum {ename} : int32_t {{")
        for mname, val in members:
            w(f"    {mname} = {val},")
        w("};")
    w("")
    for name in lib.order:
        w(f"struct {name};")
        w(f"class {name}Ptr;")
    w("")
    for name in lib.order:
        itf = lib.interfaces[name]
        base = "zel::IDispatch" if itf.base == "IDispatch" else (itf.base if itf.base in lib.interfaces else f"::{owner_of(itf.base, imports)}::{itf.base}")
        if itf.help:
            w(f"// {itf.help}")
        w(f"struct {name} : {base} {{")
        w(f"    static constexpr zel::Guid IID = {parse_guid(itf.iid)};")
        w(f"    using Base = {base};")
        w("    static const zel::InterfaceInfo& typeInfo();")
        w("")
        for m in itf.members:
            w(f"    virtual zel::Status {method_cpp_name(m)}({signature(m, lib)}) = 0;  // [{m.dispid}]")
        w("")
        w("protected:")
        w(f"    ~{name}() = default;")
        w("};")
        w("")
    # Client wrappers: members that throw zel::ComError on a failed status.
    # The member bodies follow all wrapper classes, since they return each other.
    bodies = []
    for name in lib.order:
        itf = lib.interfaces[name]
        if itf.base == "IDispatch":
            base_ops = ""
        elif itf.base in lib.interfaces:
            base_ops = f" : public {itf.base}Ops<Self>"
        else:
            base_ops = f" : public ::{owner_of(itf.base, imports)}::{itf.base}Ops<Self>"
        w("template <class Self>")
        w(f"class {name}Ops{base_ops} {{")
        w("public:")
        for m in itf.members:
            params = m.params if m.kind != "put" else m.params[:-1]
            args = [f"{in_type(p.type, lib)} {p.name}" for p in params]
            call_args = [p.name for p in params]
            if m.kind == "put":
                args.append(f"{in_type(m.params[-1].type, lib)} value")
                wname, rt, call_args = f"set{cpp_name(m.name)}", "void", call_args + ["value"]
            else:
                wname = cpp_name(m.name)
                rt = "void" if m.result.kind == "void" else wrapper_result_type(m.result, lib)
            w(f"    {rt} {wname}({', '.join(args)}) const;")
            bodies.append("template <class Self>")
            bodies.append(f"{rt} {name}Ops<Self>::{wname}({', '.join(args)}) const")
            bodies.append("{")
            if rt == "void":
                bodies.append(f"    zel::check(itf()->{method_cpp_name(m)}({', '.join(call_args)}));")
            else:
                bodies.append(f"    {rt} r{{}};")
                bodies.append(f"    zel::check(itf()->{method_cpp_name(m)}({', '.join(call_args + ['&r'])}));")
                bodies.append("    return r;")
            bodies.append("}")
            bodies.append("")
        w("")
        w("private:")
        w(f"    {name}* itf() const {{ return static_cast<const Self*>(this)->get(); }}")
        w("};")
        w("")
        w(f"class {name}Ptr : public zel::ComPtr<{name}>, public {name}Ops<{name}Ptr> {{")
        w("public:")
        w(f"    using zel::ComPtr<{name}>::ComPtr;")
        w(f"    {name}Ptr() = default;")
        w(f"    {name}Ptr(zel::ComPtr<{name}> p) : zel::ComPtr<{name}>(std::move(p)) {{}}")
        w(f"    using zel::ComPtr<{name}>::get;")
        w("};")
        w("")
    o.extend(bodies)
    for cname, clsid, iname, help_ in lib.coclasses:
        if help_:
            w(f"// {help_}")
        w(f"struct {cname} {{")
        w(f"    static constexpr zel::Guid CLSID = {parse_guid(clsid)};")
        w(f"    using Interface = {iname};")
        w(f"    using Ptr = {iname}Ptr;")
        w("    static const zel::CoclassInfo& info();")
        w("};")
    w("")
    w(f"}}  // namespace {lib.name}")
    return "\n".join(o) + "\n"


def owner_of(itf_name, imports):
    for imp in imports:
        if itf_name in imp.interfaces:
            return imp.name
    raise TlError(f"interface {itf_name} not found in imports")


def generate_source(lib, imports):
    o = []
    w = o.append
    w(f"// Generated from typelib/{lib.name}.tl by typelib/gen/typelibgen.py. Do not edit.")
    w(f'#include "{lib.name}_tlb.h"')
    w('#include "platform/com/dispatch_args.h"')
    w("")
    w(f"namespace {lib.name} {{")
    w("namespace {")
    w("using zel::BaseType;")
    w("using zel::InvokeKind;")
    w("")
    for name in lib.order:
        itf = lib.interfaces[name]
        for idx, m in enumerate(itf.members):
            fn = f"invoke_{name}_{idx}"
            required = sum(1 for p in m.params if not p.optional)
            w(f"zel::Status {fn}(zel::IDispatch* self, zel::dispatch::Args a, zel::Variant* r)")
            w("{")
            w(f"    ZEL_TRY(zel::dispatch::checkCount(a, {required}, {len(m.params)}));")
            call = []
            for i, p in enumerate(m.params):
                vt = value_type(p.type, lib)
                if p.optional:
                    w(f"    {vt} p{i} = {default_expr(p, lib)};")
                    w(f"    if (zel::dispatch::present(a, {i}))")
                    w(f"        ZEL_TRY({convert_arg(p, i, lib)});")
                else:
                    w(f"    {vt} p{i}{{}};")
                    w(f"    ZEL_TRY({convert_arg(p, i, lib)});")
                call.append(f"p{i}.get()" if p.type.kind == "object" else f"p{i}")
            if m.result.kind != "void":
                w(f"    {value_type(m.result, lib)} res{{}};")
                call.append("&res")
            w(f"    ZEL_TRY(static_cast<{name}*>(self)->{method_cpp_name(m)}({', '.join(call)}));")
            if m.result.kind != "void":
                w(f"    *r = {result_expr(m.result, lib)};")
            else:
                w("    *r = zel::Variant();")
            w("    return zel::Status::ok();")
            w("}")
            w("")
        for idx, m in enumerate(itf.members):
            if m.params:
                w(f"constexpr zel::ParamInfo params_{name}_{idx}[] = {{")
                for p in m.params:
                    d = cpp_string(p.default) if p.default is not None else "nullptr"
                    w(f"    {{{cpp_string(p.name)}, {{BaseType::{base_type(p.type)}, {cpp_string(p.type.name)}}}, {'true' if p.optional else 'false'}, {d}}},")
                w("};")
        kinds = {"get": "PropertyGet", "put": "PropertyPut", "method": "Method"}
        if not itf.members:
            w(f"constexpr std::span<const zel::MemberInfo> members_{name};")
            w("")
            continue
        w(f"constexpr zel::MemberInfo members_{name}[] = {{")
        for idx, m in enumerate(itf.members):
            params = f"params_{name}_{idx}" if m.params else "std::span<const zel::ParamInfo>()"
            w(f"    {{{m.dispid}, {cpp_string(m.name)}, InvokeKind::{kinds[m.kind]}, {params}, "
              f"{{BaseType::{base_type(m.result)}, {cpp_string(m.result.name)}}}, {cpp_string(m.help)}, &invoke_{name}_{idx}}},")
        w("};")
        w("")
    for ename, members in lib.enums.items():
        w(f"constexpr zel::EnumMemberInfo enum_{ename}[] = {{")
        for mname, val in members:
            w(f"    {{{cpp_string(mname)}, {val}}},")
        w("};")
    if lib.enums:
        w("constexpr zel::EnumInfo enums[] = {")
        for ename in lib.enums:
            w(f"    {{{cpp_string(ename)}, enum_{ename}}},")
        w("};")
    w("}  // namespace")
    w("")
    for name in lib.order:
        itf = lib.interfaces[name]
        if itf.base == "IDispatch":
            base_info = "nullptr"
        elif itf.base in lib.interfaces:
            base_info = f"&{itf.base}::typeInfo()"
        else:
            base_info = f"&::{owner_of(itf.base, imports)}::{itf.base}::typeInfo()"
        w(f"const zel::InterfaceInfo& {name}::typeInfo()")
        w("{")
        w(f"    static const zel::InterfaceInfo info{{{cpp_string(name)}, IID, {base_info}, members_{name}, {cpp_string(itf.help)}}};")
        w("    return info;")
        w("}")
        w("")
    # Every description is reached through a function-local static, so it is
    # ready whenever it is first asked for, also during static initialisation
    # of a library that registers its classes at load.
    for cname, clsid, iname, help_ in lib.coclasses:
        w(f"const zel::CoclassInfo& {cname}::info()")
        w("{")
        w(f"    static const zel::CoclassInfo info{{{cpp_string(cname)}, CLSID, &{iname}::typeInfo(), {cpp_string(help_)}}};")
        w("    return info;")
        w("}")
        w("")
    w("const zel::LibraryInfo& libraryInfo()")
    w("{")
    w("    static const zel::InterfaceInfo* const interfaces[] = {")
    for name in lib.order:
        w(f"        &{name}::typeInfo(),")
    w("    };")
    if lib.coclasses:
        w("    static const zel::CoclassInfo* const coclasses[] = {")
        for cname, clsid, iname, help_ in lib.coclasses:
            w(f"        &{cname}::info(),")
        w("    };")
    w(f"    static const zel::LibraryInfo info{{{cpp_string(lib.name)}, LIBID, {lib.version[0]}, {lib.version[1]}, {cpp_string(lib.help)},")
    w(f"        interfaces, {'coclasses' if lib.coclasses else 'std::span<const zel::CoclassInfo* const>()'}, {'enums' if lib.enums else 'std::span<const zel::EnumInfo>()'}}};")
    w("    return info;")
    w("}")
    w("")
    w(f"}}  // namespace {lib.name}")
    return "\n".join(o) + "\n"


def generate_stubs(lib, imports):
    o = []
    w = o.append
    w("#pragma once")
    w(f"// Generated from typelib/{lib.name}.tl by typelib/gen/typelibgen.py. Do not edit.")
    w("// Implementations of every member that answer \"not implemented\", for classes")
    w("// whose members are not all built yet.")
    w(f'#include "{lib.name}_tlb.h"')
    w('#include "platform/com/object.h"')
    for imp in lib.imports:
        w(f'#include "{imp}_stubs.h"')
    w("")
    w(f"namespace {lib.name} {{")
    w("")
    for name in lib.order:
        itf = lib.interfaces[name]
        w("template <class Base>")
        w(f"class {name}Stubs : public Base {{")
        w("public:")
        for m in itf.members:
            w(f"    zel::Status {method_cpp_name(m)}({signature(m, lib, with_names=False)}) override")
            w(f"    {{ return zel::Status::notImplemented(QStringLiteral(\"{name}.{m.name}\")); }}")
        w("};")
        w("")
    for name in lib.order:
        chain = []
        cur = name
        while True:
            if cur in lib.interfaces:
                chain.append(cur)
                base = lib.interfaces[cur].base
            else:
                owner = owner_of(cur, imports)
                chain.append(f"::{owner}::{cur}")
                base = next(i for i in imports if i.name == owner).interfaces[cur].base
            if base == "IDispatch":
                break
            cur = base
        expr = f"zel::Dispatchable<Itf>"
        for c in reversed(chain):
            expr = f"{c}Stubs<{expr}>"
        w(f"template <class Itf = {name}>")
        w(f"using {name}Stub = {expr};")
    w("")
    w(f"}}  // namespace {lib.name}")
    return "\n".join(o) + "\n"


def write_if_changed(path, text):
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("outdir")
    ap.add_argument("--import", dest="imports", action="append", default=[])
    args = ap.parse_args()
    try:
        imported = []
        for imp in args.imports:
            imported.append(parse(imp, imported))
        lib = parse(args.source, imported)
        missing = [i for i in lib.imports if i not in {x.name for x in imported}]
        if missing:
            raise TlError(f"{args.source}: imports {', '.join(missing)} not given with --import")
        os.makedirs(args.outdir, exist_ok=True)
        write_if_changed(os.path.join(args.outdir, f"{lib.name}_tlb.h"), generate_header(lib, imported))
        write_if_changed(os.path.join(args.outdir, f"{lib.name}_tlb.cpp"), generate_source(lib, imported))
        write_if_changed(os.path.join(args.outdir, f"{lib.name}_stubs.h"), generate_stubs(lib, imported))
    except TlError as e:
        print(f"typelibgen: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
