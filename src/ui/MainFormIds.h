#pragma once

// Control identifiers of the main window; the window tests find controls by them.
namespace kestrune::ids {

enum : int {
    GroupBox1 = 101,
    GroupBox2,
    GroupBox3,
    GroupBox4,
    Edit1 = 201,
    Edit2,
    CheckBox1 = 301,
    CheckBox2,
    CheckBox3,
    ListBox1 = 401,
    Button1 = 501,
    Button2,
    Button3,
    Button4,
    Button5,
    Button6,
    Button7,
    Button8,
    Label1 = 601,
    Label2,
    Label3,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
};

}  // namespace kestrune::ids
