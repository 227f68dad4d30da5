#pragma once

#include <QWidget>

class ClickableRow;
class DestinationPickerModel;
class FolderStructureSection;
class MediaSplitToggle;
class NamingPickersView;
class QLabel;

// The collapsible "Advanced Options" block that closes the pane's column:
// the naming and conflict menus, the folder structure card and the media
// split card. It starts collapsed each time the pane is built; folding it
// changes no setting.
class AdvancedOptionsSection : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedOptionsSection(DestinationPickerModel* model, QWidget* parent = nullptr);

    ClickableRow* header() const { return m_header; }
    QWidget* content() const { return m_content; }
    bool isExpanded() const;
    NamingPickersView* namingPickers() const { return m_naming; }
    FolderStructureSection* folderStructure() const { return m_folders; }
    MediaSplitToggle* mediaSplit() const { return m_mediaSplit; }

private:
    void setExpanded(bool expanded);

    ClickableRow* m_header;
    QLabel* m_chevron;
    QWidget* m_content;
    NamingPickersView* m_naming;
    FolderStructureSection* m_folders;
    MediaSplitToggle* m_mediaSplit;
};
