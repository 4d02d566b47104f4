<?php
declare(strict_types=1);

require_once __DIR__ . '/include/helpers.php';

$products = shop_products();
$featured = array_slice($products, 0, 3);

page_header('Welcome', 'index.php');
?>
<section class="intro">
  <h2>Welcome to <?= h($shop_title) ?></h2>
  <p>This is a small demonstration shop. Browse our
     <a href="products.php"><?= count($products) ?> products</a> or
     <a href="contact.php">send us a message</a>.</p>
</section>

<section>
  <h2>Featured</h2>
  <ul class="products">
<?php foreach ($featured as $p): ?>
    <li>
      <strong><?= h($p['name']) ?></strong>
      <span class="price"><?= h(format_price($p['price'])) ?></span>
      <p><?= h($p['text']) ?></p>
    </li>
<?php endforeach; ?>
  </ul>
</section>
<?php
page_footer();
