#pragma once
// Names of groups and of the methods called on them, declared once beside the group's owner. A call
// names a method of one group, so a misspelt group or method does not compile.
namespace eng {

struct Group {
    const char* name;
};

struct GroupMethod {
    Group group;
    const char* name;
};

}  // namespace eng
