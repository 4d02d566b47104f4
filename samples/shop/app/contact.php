<?php
declare(strict_types=1);

require_once __DIR__ . '/include/helpers.php';

$errors = [];
$sent = false;
$name = '';
$email = '';
$message = '';

if (($_SERVER['REQUEST_METHOD'] ?? 'GET') === 'POST') {
    $name = trim((string) ($_POST['name'] ?? ''));
    $email = trim((string) ($_POST['email'] ?? ''));
    $message = trim((string) ($_POST['message'] ?? ''));

    if ($name === '') {
        $errors[] = 'Please enter your name.';
    }
    if (filter_var($email, FILTER_VALIDATE_EMAIL) === false) {
        $errors[] = 'Please enter a valid e-mail address.';
    }
    if ($message === '') {
        $errors[] = 'Please enter a message.';
    }

    if (!$errors) {
        // Messages are kept in the writable data folder, one JSON record per line.
        $record = json_encode([
            'time'    => date($date_format),
            'name'    => $name,
            'email'   => $email,
            'message' => $message,
        ], JSON_UNESCAPED_UNICODE) . "\n";
        $file = data_dir() . DIRECTORY_SEPARATOR . 'messages.log';
        if (@file_put_contents($file, $record, FILE_APPEND | LOCK_EX) === false) {
            $errors[] = 'Your message could not be stored. Please write to ' . $admin_email . '.';
        } else {
            $sent = true;
            $name = $email = $message = '';
        }
    }
}

page_header('Contact', 'contact.php');
?>
<h2>Contact</h2>
<p>Questions about an order? Write to
   <a href="mailto:<?= h($admin_email) ?>"><?= h($admin_email) ?></a>
   or use the form below.</p>

<?php if ($sent): ?>
<p class="notice">Thank you, your message has been received.</p>
<?php endif; ?>
<?php if ($errors): ?>
<ul class="errors">
<?php foreach ($errors as $e): ?>
  <li><?= h($e) ?></li>
<?php endforeach; ?>
</ul>
<?php endif; ?>

<form method="post" action="contact.php" class="contact">
  <label>Name <input type="text" name="name" value="<?= h($name) ?>" required></label>
  <label>E-mail <input type="email" name="email" value="<?= h($email) ?>" required></label>
  <label>Message <textarea name="message" rows="6" required><?= h($message) ?></textarea></label>
  <button type="submit">Send</button>
</form>
<?php
page_footer();
