// A traction model whose cab can be driven: its INI file keeps the 3D window in the main
// window's first place and places one lever, the throttle, whose item file is built field by
// field (no frames, no cab picture).
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "cab/cit_stream.h"

inline void WriteDrivableCab(const std::filesystem::path& root, const std::string& model)
{
    std::filesystem::create_directories(root / "traction" / model);
    std::filesystem::create_directories(root / "cab items");
    std::ofstream(root / "traction" / model / (model + ".ini"), std::ios::binary)
        << "[cab layout]\r\n3d_top=0\r\n3d_left=0\r\n3d_height=218\r\n3d_width=579\r\ncontrol1=" << model
        << ".throttle, 300:50\r\n";
    CitComponent lever;
    lever.class_name = "TvexaTracker";
    lever.name = "cit";
    lever.properties = {{"Width", CitValue::make_integer(40)},
                        {"Height", CitValue::make_integer(120)},
                        {"Minimum", CitValue::make_integer(0)},
                        {"Maximum", CitValue::make_integer(16)}};
    CitFile file;
    file.add("TBAR", lever);
    std::ofstream(root / "cab items" / (model + ".throttle.cit"), std::ios::binary) << cit_encode(file);
}
