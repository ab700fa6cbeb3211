#include "modules/floor/engine/floorwrite.h"

#include <gtest/gtest.h>

using namespace kesto;
using namespace kesto::floor;

namespace {
Plan twoTypes() {
    Plan p;
    p.types = {{"FL1", {{"DL", -5}, {"LL", -2.5}}, 5, 2.5}, {"FL2", {{"DL", -1.23456}}, 1.23456, 0}};
    p.areas = {{"FL1", "3.000#0", 3, {1, 2, 3, 4}, 12}, {"FL2", "3.000#1", 3, {2, 5, 6, 3}, 12}};
    p.skipped = {"3.000#2"};
    return p;
}
const Json kNodes = {{"1", {{"Z", 3.0}}},  {"2", {{"Z", 3.0}}},  {"3", {{"Z", 3.1}}}, {"4", {{"Z", 3.0}}}, {"5", {{"Z", 3.0}}}, {"6", {{"Z", 3.0}}},
                     {"21", {{"Z", 6.0}}}, {"22", {{"Z", 6.0}}}, {"23", {{"Z", 6.0}}}, {"31", {{"Z", 2.5}}}};
}  // namespace

// Cases that are missing are added, types overwritten by name, and only this storey's areas of the
// written types are replaced.
TEST(FloorWrite, WhatIsSent) {
    const Json stld = {{"1", {{"NO", 1}, {"NAME", "DL"}, {"TYPE", "D"}}}, {"4", {{"NO", 7}, {"NAME", "W1"}, {"TYPE", "W"}}}};
    const Json fbld = {{"2", {{"NAME", "FL1"}, {"DESC", "office"}, {"ITEM", Json::array()}}}, {"5", {{"NAME", "OLD"}}}};
    const Json fbla = {
        {"1", {{"FLOOR_LOAD_TYPE_NAME", "FL1"}, {"NODES", {1, 2, 3}}}},     // this storey: replaced
        {"2", {{"FLOOR_LOAD_TYPE_NAME", "FL1"}, {"NODES", {21, 22, 23}}}},  // another storey: kept
        {"3", {{"FLOOR_LOAD_TYPE_NAME", "OLD"}, {"NODES", {1, 2, 4}}}},     // not a written type: kept
        {"9", {{"FLOOR_LOAD_TYPE_NAME", "FL2"}, {"NODES", {1, 2, 31}}}},    // one node 0.5 m below: kept
    };
    const WritePlan w = writePlan(twoTypes(), {"DL", "LL"}, stld, fbld, fbla, kNodes, 1.0, 3.0);
    ASSERT_EQ(w.stld.size(), 1u);
    EXPECT_EQ(w.stld["8"], Json({{"NO", 8}, {"NAME", "LL"}, {"TYPE", "L"}, {"DESC", ""}})) << "after the largest NO";
    EXPECT_EQ(w.fbld["2"]["NAME"], "FL1");
    EXPECT_EQ(w.fbld["2"]["DESC"], "office");
    EXPECT_EQ(w.fbld["2"]["ITEM"][1], Json({{"LCNAME", "LL"}, {"FLOOR_LOAD", -2.5}, {"OPT_SUB_BEAM_WEIGHT", false}}));
    EXPECT_EQ(w.fbld["6"]["NAME"], "FL2");
    EXPECT_EQ(w.fblaRemove, (std::vector<std::string>{"1"}));
    ASSERT_EQ(w.fbla.size(), 2u);
    EXPECT_EQ(w.fbla["10"]["NODES"], Json({1, 2, 3, 4}));
    EXPECT_EQ(w.fbla["10"]["FLOOR_DIST_TYPE"], 1);
    EXPECT_EQ(w.fbla["10"]["DIR"], "GZ");
    EXPECT_EQ(w.fbla["11"]["FLOOR_LOAD_TYPE_NAME"], "FL2");
    EXPECT_EQ(w.log, (std::vector<std::string>{"하중케이스 LL 추가 (NO 8)", "타입 FL1 덮어씀 - DL -5 · LL -2.5",
                                               "타입 FL2 - DL -1.235", "이 층의 기존 영역 1개 교체"}));
    EXPECT_EQ(doneLine(twoTypes(), "2F"), "완료. 타입 2 · 영역 2 · 2F · 배정 없는 칸 1 건너뜀");
}

// The same write against its own result replaces instead of adding: the areas it made are the ones
// the next write removes.
TEST(FloorWrite, SecondWriteReplaces) {
    Json stld = {{"1", {{"NO", 1}, {"NAME", "DL"}, {"TYPE", "D"}}}};
    Json fbld = Json::object(), fbla = Json::object();
    const WritePlan first = writePlan(twoTypes(), {"DL", "LL"}, stld, fbld, fbla, kNodes, 1.0, 3.0);
    stld.update(first.stld);
    fbld.update(first.fbld);
    fbla.update(first.fbla);
    EXPECT_TRUE(first.fblaRemove.empty());
    const WritePlan second = writePlan(twoTypes(), {"DL", "LL"}, stld, fbld, fbla, kNodes, 1.0, 3.0);
    EXPECT_TRUE(second.stld.empty());
    EXPECT_EQ(second.overwrittenTypes, (std::vector<std::string>{"FL1", "FL2"}));
    EXPECT_EQ(second.fblaRemove, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(second.fbla.begin().key(), "3");
    // In millimetres the storey test reads node levels in model units.
    Json mm = kNodes;
    for (auto& n : mm) n["Z"] = n["Z"].get<double>() * 1000;
    EXPECT_EQ(writePlan(twoTypes(), {"DL", "LL"}, stld, fbld, fbla, mm, 0.001, 3.0).fblaRemove.size(), 2u);
}
