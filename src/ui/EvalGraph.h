// CEvalGraph: the graph of the analysis window - the value of each position
// of the game from black's side in discs (above the middle line black leads),
// with the values kept while the game was played, those of "棋譜解析", the
// moves it found to be mistakes (the largest named) and the position shown. The same drawing
// (Draw) paints the window and the exported picture. A click on the graph
// asks for the position under it.
#pragma once

#include <QImage>
#include <QWidget>
#include <climits>
#include <string>
#include <vector>

struct SGraphData {
    static constexpr int kNone = INT_MIN; // no value at this position
    std::vector<int> m_nPlayed;   // by history index: kept while playing, discs, black's side
    std::vector<int> m_nAnalysed; // by history index: from "棋譜解析"
    struct Mistake {
        int m_nPosition;       // the position the move led to
        int m_nLoss;           // discs, from the mover's side
        std::string m_strMove; // "c3"
        bool operator==(const Mistake&) const = default;
    };
    std::vector<Mistake> m_Mistakes;
    int m_nCurrent = -1; // the position shown, -1 none
    int m_nLevel = 0;    // level of the analysis, 0 none

    bool operator==(const SGraphData&) const = default;
};

class CEvalGraph : public QWidget {
    Q_OBJECT
  public:
    explicit CEvalGraph(QWidget* parent = nullptr);

    void SetData(const SGraphData& data);
    const SGraphData& Data() const { return m_Data; }

    // The graph of data in rect.
    static void Draw(QPainter& p, const QRect& rect, const SGraphData& data);
    // The plotting area inside rect and the point of a value there.
    static QRect PlotArea(const QRect& rect);
    static int ValueRange(const SGraphData& data); // discs from the middle to the top
    static int LastIndex(const SGraphData& data);  // the rightmost position of the axis
    // The graph alone as a picture of size pixels.
    QImage Render(const QSize& size) const;
    // The position whose column holds x (widget pixels), -1 outside the plot.
    int PositionAt(int x) const;

    QSize sizeHint() const override { return QSize(420, 220); }
    QSize minimumSizeHint() const override { return QSize(220, 120); }

  signals:
    void PositionClicked(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    SGraphData m_Data;
};
