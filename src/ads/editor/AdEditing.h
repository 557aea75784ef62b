#pragma once

class AdListModel;
class AdService;
class HttpClient;
class Messages;
class PictureChooser;
class QAbstractItemView;
class QWidget;

// Add Ad: the editor in add mode; after an Ok close the list is reloaded.
void AddPictureAd(AdListModel& list, AdService& service, HttpClient& client, Messages& messages,
                  PictureChooser& chooser, QWidget* parent);

// Edit Ad: the highlighted row's ad fetched fresh from the server and opened in the editor;
// the server's copy of its picture is fetched once for the editor to show; after an Ok close
// the list is reloaded.
void EditPictureAd(const QAbstractItemView& lvwItems, AdListModel& list, AdService& service,
                   HttpClient& client, Messages& messages, PictureChooser& chooser,
                   QWidget* parent);
