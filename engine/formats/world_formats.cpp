// Dispatch of world reading and saving by file extension, and the fresh-module entry.
#include "formats/world_formats.h"

#include <string>

#include "formats/binary_world.h"
#include "formats/directx_world.h"
#include "formats/md2_world.h"
#include "formats/raw_world.h"
#include "formats/text_world.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/scratch_pool.h"
#include "foundation/strings.h"
#include "platform/numbers.h"
#include "world/bsp_node.h"
#include "world/engine_state.h"
#include "world/group.h"
#include "world/object_module.h"

namespace {

// Rows of the table, in order; empty entries report that the format is not built.
world_reader readers[world_format_count] = {engine_read_world_design, nullptr,
                                            engine_read_world_design_directx_format,
                                            engine_read_world_design_raw_format, engine_read_world_design_md2_format,
                                            engine_read_world_design_drovik_binary_format};
// Writers follow the order of world_format_rows; the md2 slot stays empty, and because that row is
// not writable, find_row never selects it for saving and world_formats_set_writer cannot fill it.
world_writer writers[world_format_count] = {engine_save_text_world, nullptr, engine_save_directx_world,
                                            engine_save_raw_format, nullptr, engine_save_drovik_binary_world};

// Error code 1 goes to report_error only while the shared flag from world_formats_report_errors is
// nonzero; otherwise the message is dropped.
void report(const std::string& text) {
    if (world_formats_report_errors()) report_error(1, text.c_str());
}

// The row of the extension (any case) among the rows that read (or write); -1 when none.
int find_row(const std::string& extension, bool for_writing) {
    // The scan returns the first match and checks the capability before the name, so "mft", which
    // neither reads nor writes, never matches.
    for (int row = 0; row < world_format_count; ++row) {
        const world_format_row& r = world_format_rows[row];
        if ((for_writing ? r.writable : r.readable) && jstricmp(r.extension, extension.c_str()) == 0) return row;
    }
    return -1;
}

// The text row is found by its extension rather than its index, in any case.
bool is_text_format(int row) { return jstricmp(world_format_rows[row].extension, "wld") == 0; }

}  // namespace

// The function-local static starts at 1, and callers get a reference so they can assign 0 to
// silence every report from this file.
int& world_formats_report_errors() {
    static int flag = 1;
    return flag;
}

int world_formats_set_reader(const char* extension, world_reader reader) {
    // A null extension is looked up as an empty one, which no row has, so the call returns -1.
    const int row = find_row(extension ? extension : "", false);
    if (row < 0) return -1;
    // The new pointer serves every later read of that extension; NULL makes such reads report
    // missing_reader.
    readers[row] = reader;
    return 0;
}

int world_formats_set_writer(const char* extension, world_writer writer) {
    const int row = find_row(extension ? extension : "", true);
    if (row < 0) return -1;
    writers[row] = writer;
    return 0;
}

int read_world_design1(const char* directory, const char* file_name, group** top_group) {
    // Without a file name, nothing is joined and the message shows an empty extension.
    if (!file_name) {
        report(plat_format(world_format_texts::unsupported_read, ""));
        return -1;
    }
    // The joined path is stored as the world file name before the extension is checked, so even an
    // unsupported file replaces it.
    const std::string path = str_concatenate_paths(file_name, directory);
    engine_set_world_file_name(path.c_str());
    const std::string extension = get_extension(path.c_str());
    const int row = find_row(extension, false);
    if (row < 0) {
        report(plat_format(world_format_texts::unsupported_read, extension.c_str()));
        return -1;
    }
    if (!readers[row]) {
        report(plat_format(world_format_texts::missing_reader, extension.c_str()));
        return -1;
    }
    // A null directory reaches the reader as an empty string, and any nonzero reader result
    // becomes -1.
    return readers[row](directory ? directory : "", file_name, path.c_str(), top_group) == 0 ? 0 : -1;
}

int engine_save(const char* path, group* g, int flags) {
    // The vertex normals' tables are dropped before the writer makes its own of like size.
    const scratch_scope working_tables;
    // The normals are computed and the captions change before the extension is checked, so an
    // unsupported path still pays for both.
    const std::string extension = get_extension(path);
    set_log_window_caption(world_format_texts::caption_light);
    group_calculate_vertices_normals(g, 1);
    set_log_window_caption(world_format_texts::caption_saving);
    // A null path takes the unsupported branch.
    const int row = path ? find_row(extension, true) : -1;
    if (row < 0) {
        report(world_format_texts::unsupported_save);
        engine_log_printf(world_format_texts::unsupported_save_log, extension.c_str());
        return -1;
    }
    if (!writers[row]) {
        report(plat_format(world_format_texts::missing_writer, extension.c_str()));
        return -1;
    }
    // Only the text writer gets the path cut short, for example "maps/a.wld" becomes "maps/a"; the
    // others get it whole.
    const std::string target = is_text_format(row) ? strip_extension(path) : std::string(path);
    return writers[row](target.c_str(), g, flags) == 0 ? 0 : -1;
}

void log_error_dump(const char* format, std::string_view text, size_t pos) {
    if (pos >= text.size()) {
        engine_log_write(world_format_texts::dump_end);
        return;
    }
    const size_t left = text.size() - pos;
    // The piece is 200 characters when more than 210 remain; for example, 250 left gives 200 and
    // 205 left gives all 205.
    engine_log_printf(format, std::string(text.substr(pos, left > 210 ? 200 : left)).c_str());
}

int read_into_new_module(const char* path, polygon_list_reader reader, bool may_become_main, group** top_group) {
    auto* m = init_module();
    if (!m) {
        report(world_format_texts::module_failed);
        return -1;
    }
    std::string name = world_format_texts::main_module;
    // The name may change here when another module already has it.
    module_find_unique_name(engine_state.modules, name);
    jstrcpy_with_allocating(&m->name, name.c_str());
    // The root is made before the module joins the list, so a failure leaves the list as it was.
    m->root = init_bsp_node();
    if (!m->root) {
        report(world_format_texts::node_failed);
        // The module is not yet on the list, so destroying it leaves the list untouched.
        module_destroy(m);
        return -1;
    }
    // The name is recorded even when the module will not become the main module.
    jstrcpy_with_allocating(&engine_state.last_main_module_name, name.c_str());
    module_list_push(&engine_state.modules, m);
    if (may_become_main && !engine_state.main_module) engine_state.main_module = m;
    // A null or failing reader yields -1, but the module stays on the list.
    return reader && reader(path, m, top_group) == 0 ? 0 : -1;
}
