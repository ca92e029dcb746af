#include "ui/about/jpeg_guard.h"

namespace tarnwick::ui::jpeg {
namespace {

GuardedErrors& ErrorsOf(j_common_ptr object) {
    // GuardedErrors is standard layout with base first, so the two addresses are one.
    return *reinterpret_cast<GuardedErrors*>(object->err);
}

[[noreturn]] void JumpBack(j_common_ptr object) {
    GuardedErrors& errors = ErrorsOf(object);
    (*errors.base.format_message)(object, errors.message);
    std::longjmp(errors.jump, 1);
}

// Level -1 is a warning about damaged data; higher levels are trace output.
void RecordWarning(j_common_ptr object, int level) {
    if (level >= 0) {
        return;
    }
    GuardedErrors& errors = ErrorsOf(object);
    if (errors.base.num_warnings == 0) {
        (*errors.base.format_message)(object, errors.message);
    }
    ++errors.base.num_warnings;
}

}  // namespace

jpeg_error_mgr* InstallGuard(GuardedErrors& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpBack;
    errors.base.emit_message = RecordWarning;
    errors.message[0] = '\0';
    return &errors.base;
}

}  // namespace tarnwick::ui::jpeg
