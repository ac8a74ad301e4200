// Its own program: the reader parameters are checked on the first import of a process.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopAbs_ShapeEnum.hxx>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/StepImport.h"

namespace {

class StepImport : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QString WriteParts()
    {
        const QString path = Path("parts.stp");
        STEPControl_Writer writer;
        writer.Transfer(BRepPrimAPI_MakeBox(10., 20., 30.).Shape(), STEPControl_AsIs);
        writer.Transfer(BRepPrimAPI_MakeSphere(gp_Pnt(50., 0., 0.), 8.).Shape(), STEPControl_AsIs);
        EXPECT_EQ(writer.Write(QFile::encodeName(path).constData()), IFSelect_RetDone);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(StepImport, TheFirstImportOfTheProcessReadsWithTheProgramsParameters)
{
    SetStepReaderParameters();
    EXPECT_EQ(Interface_Static::IVal("read.step.assembly.level"), 4);
    EXPECT_EQ(Interface_Static::IVal("read.step.shape.repr"), 2);
}

TEST_F(StepImport, OneShapePerRootWithProgress)
{
    SetStepReaderParameters();
    const QString path = WriteParts();
    std::vector<std::pair<int, int>> steps;
    QString error;
    const auto shapes = ReadStepShapes(path, [&](int i, int n) { steps.emplace_back(i, n); }, &error);
    ASSERT_EQ(shapes.size(), 2u) << error.toStdString();
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(error.isEmpty());
    for (const TopoDS_Shape& shape : shapes)
        EXPECT_EQ(shape.ShapeType(), TopAbs_SOLID);
}

TEST_F(StepImport, UnreadableFilesGiveNoShapesAndSayWhy)
{
    const QString path = WriteParts();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray valid = f.readAll();
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty.stp", QByteArray()},
        {"truncated.stp", valid.left(valid.size() / 2)},
        {"cut-in-header.stp", valid.left(40)},
        {"text.stp", QByteArray("solid cube\nendsolid\n")},
        {"binary.stp", QByteArray(4096, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        const QString file = Path(name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QString error;
        EXPECT_TRUE(ReadStepShapes(file, {}, &error).empty()) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    QString error;
    EXPECT_TRUE(ReadStepShapes(Path("missing.stp"), {}, &error).empty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
